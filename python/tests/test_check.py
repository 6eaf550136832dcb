"""torvel.check against the torvel-check binary: the same report, as typed objects."""

import json
import os
import shutil
import subprocess

import pytest

import torvel
from datasets import data_set


def binary(directory, *words):
    process = subprocess.run([os.environ["TORVEL_CHECK_BINARY"], *words], cwd=directory,
                             capture_output=True, check=False)
    return process.returncode, process.stdout.decode("utf-8")


@pytest.fixture
def example_dir(examples, tmp_path):
    for name in ("results.dat", "calconc.dat"):
        shutil.copy(examples / name, tmp_path / name)
    return tmp_path


def assert_typed_as_the_document(report):
    document = json.loads(report.document)
    assert report.as_dict() == document
    assert (report.status, report.status_text) == (document["status"], document["status_text"])
    fields = ["grade", "code", "file", "line", "record", "place", "channels", "rows", "text",
              "torvel_report"]
    typed = [[list(v) if isinstance(v, tuple) else v for v in (getattr(f, n) for n in fields)]
             for f in report.findings]
    assert typed == [[f[n] for n in fields] for f in document["findings"]]


def test_names_and_contents_give_the_binarys_document(example_dir, monkeypatch):
    monkeypatch.chdir(example_dir)
    by_name = torvel.check("RESULTS.DAT", "calconc.dat")
    assert (by_name.status, by_name.document) == \
        binary(example_dir, "--format=json", "RESULTS.DAT", "calconc.dat")
    # Contents stand under the name of the file they came from, where it is a plain name.
    by_path = torvel.check(example_dir / "results.dat", open("calconc.dat", "rb"))
    by_bytes = torvel.check(b"".join(open("results.dat", "rb")),
                            (example_dir / "calconc.dat").read_bytes())
    assert by_path.document == by_bytes.document == \
        binary(example_dir, "--format=json", "results.dat", "calconc.dat")[1]
    assert sorted(os.listdir(example_dir)) == ["calconc.dat", "results.dat"]
    assert [f.place for f in by_name.findings] == ["RESULTS.DAT line 3, record 1",
                                                   "RESULTS.DAT line 45, record 43"]
    assert_typed_as_the_document(by_name)


def test_generated_data_sets_give_the_binarys_document_and_flags(native):
    for seed in range(60):
        results, calibration = data_set(seed)
        _, directory = native.run_contents(results, calibration)
        report = torvel.check(results, calibration)
        (directory / "results.dat").write_bytes(results)
        (directory / "calconc.dat").write_bytes(calibration)
        assert (report.status, report.document) == \
            binary(directory, "--format=json", "--flags", "flags.txt", "results.dat",
                   "calconc.dat"), seed
        assert_typed_as_the_document(report)
        if report.flags is None:
            assert not (directory / "flags.txt").exists(), seed
            continue
        lines = (directory / "flags.txt").read_bytes().split(b"\r\n")[1:-1]
        names, times, rows = report.flags
        assert [int(line.split(b"\t")[0]) for line in lines] == list(times), seed
        assert [tuple(c.decode() for c in line.split(b"\t")[1:]) for line in lines] == \
            list(rows), seed


# A data set of notes only, one with a warning (an LF-only calibration file), and one on which
# torvel stops.
DATA_SETS = {"notes": None, "warning": b"CO2 400.12\nCH4 1.9021\n", "error": b"CO2 1E39\r\n"}


@pytest.mark.parametrize("fail_on", ["note", "warning", "error"])
@pytest.mark.parametrize("kind", list(DATA_SETS))
def test_fail_on_moves_the_threshold_as_the_option_does(kind, fail_on, example_dir):
    calibration = DATA_SETS[kind]
    if calibration is not None:
        (example_dir / "calconc.dat").write_bytes(calibration)
    report = torvel.check(example_dir / "results.dat", example_dir / "calconc.dat",
                          fail_on=fail_on)
    assert (report.status, report.fail_on) == \
        (binary(example_dir, "--fail-on=" + fail_on, "results.dat", "calconc.dat")[0], fail_on)


def test_refusals_are_in_pythons_words():
    # The reason alone, not torvel-check's usage text.
    with pytest.raises(ValueError, match="blank") as refused:
        torvel.check("two words.dat", b"CO2 400\r\n")
    assert "Usage" not in str(refused.value)
    for fail_on in ["Warning", "warnings", None, 1]:
        with pytest.raises(ValueError, match="fail_on must be one of note, warning, error"):
            torvel.check(b"", b"", fail_on=fail_on)


# The QC gate's tolerances and ignored codes as --set and --ignore give them.
SETTINGS = [
    ({}, (), []),
    ({"leave_one_out": 1e-06}, (), ["--set", "leave_one_out=1e-06"]),
    ({"leave_one_out": 1e-06, "reference_gap": 600}, ("reference-off",),
     ["--set", "leave_one_out=1e-06", "--set", "reference_gap=600.0", "--ignore=reference-off"]),
    ({"temperature_min": -10}, ("before-first-reference", "after-last-reference"),
     ["--set", "temperature_min=-10", "--ignore=before-first-reference,after-last-reference"]),
]


@pytest.mark.parametrize("tolerances, ignore, words", SETTINGS)
def test_tolerances_and_ignored_codes_give_the_binarys_document(tolerances, ignore, words,
                                                                example_dir, monkeypatch):
    monkeypatch.chdir(example_dir)
    report = torvel.check("results.dat", "calconc.dat", tolerances=tolerances, ignore=ignore)
    status, document = binary(example_dir, "--format=json", *words, "results.dat", "calconc.dat")
    assert (report.status, report.document) == (status, document)
    assert_typed_as_the_document(report)


@pytest.mark.parametrize("tolerances, ignore, refused", [
    ({"no_such_tolerance": 1}, (), ValueError),
    ({"leave_one_out": 0}, (), ValueError),
    ({"concentration_ratio": 1}, (), ValueError),
    ({"leave_one_out": float("inf")}, (), ValueError),
    ({"leave_one_out": True}, (), TypeError),
    ({"leave_one_out": "0.001"}, (), TypeError),
    ({}, ("no-such-code",), ValueError),
    ({}, ("stops-in-record",), ValueError),
    ({}, (7,), TypeError),
])
def test_settings_that_the_options_refuse_are_refused(tolerances, ignore, refused, example_dir):
    with pytest.raises(refused):
        torvel.check(example_dir / "results.dat", example_dir / "calconc.dat",
                     tolerances=tolerances, ignore=ignore)
