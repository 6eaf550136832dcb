"""Result as a value: equality, pickling (and so a process pool), its repr, the run's error."""

import concurrent.futures
import copy
import multiprocessing
import pickle
import sys

import pytest

import torvel
from datasets import data_set

MISSING = b"\r\nFile not found in module TORVEL   at address "


def test_results_compare_pickle_and_copy_as_values(examples):
    result = torvel.run(examples / "results.dat", examples / "calconc.dat")
    for twin in [torvel.run((examples / "results.dat").read_bytes(), examples / "calconc.dat"),
                 pickle.loads(pickle.dumps(result)), copy.deepcopy(result)]:
        assert twin == result and hash(twin) == hash(result)
        assert (twin.rows, twin.columns, twin.reference_day) == \
            (result.rows, result.columns, result.reference_day)
    other = torvel.run(examples / "results.dat", b"CO2 401\r\nCH4 1.9021\r\n")
    assert other != result
    # Both channels of the example begin on day 123 (field 12 of their first records).
    assert result.reference_day == 123


def run_unchecked(data):
    return torvel.run(*data, check=False)


def test_a_process_pool_returns_results():
    data = [data_set(seed) for seed in range(40)]
    expected = [torvel.run(r, c, check=False) for r, c in data]
    with concurrent.futures.ProcessPoolExecutor(
            max_workers=2, mp_context=multiprocessing.get_context("fork")) as pool:
        assert list(pool.map(run_unchecked, data)) == expected


def test_the_runs_error_is_on_the_result(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    failed = torvel.run("missing.dat", b"", check=False)
    assert (failed.status, failed.error_number, failed.error_message) == (1, 53, "File not found")
    assert failed.console.startswith(MISSING)
    assert failed.error_report == failed.console.decode("ascii").strip("\r\n")
    assert repr(failed) == "<torvel.Result status=1, run-time error 53 'File not found'>"
    good = torvel.run(b"CO2;CH4\r\nx\r\n", b"")
    assert (good.error_number, good.error_message, good.error_report) == (0, "", "")
    assert repr(good) == "<torvel.Result status=0, 0 rows of CO2, CH4>"


@pytest.mark.parametrize("check", [None, 0, 1, 0.0, "no", []])
def test_check_is_a_bool(check):
    with pytest.raises(TypeError, match="check must be True or False"):
        torvel.run(b"", b"", check=check)


def test_without_pandas_the_frames_say_what_is_missing(examples, monkeypatch):
    result = torvel.run(examples / "results.dat", examples / "calconc.dat")
    report = torvel.check(examples / "results.dat", examples / "calconc.dat")
    monkeypatch.setitem(sys.modules, "pandas", None)  # import pandas fails, as when not installed
    for frame in [result.to_pandas, report.findings_frame, report.flags_frame]:
        with pytest.raises(ImportError, match="needs pandas"):
            frame()
