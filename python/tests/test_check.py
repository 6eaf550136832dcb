"""torvel.check against the torvel-check binary: the same JSON report, as a dict."""

import json
import os
import shutil
import subprocess

import pytest

import torvel


def binary_report(directory, results, calibration):
    process = subprocess.run([os.environ["TORVEL_CHECK_BINARY"], "--format=json", results,
                              calibration], cwd=directory, capture_output=True, check=False)
    report = json.loads(process.stdout.decode("utf-8"))
    assert report["status"] == process.returncode
    return report


@pytest.fixture
def example_dir(examples, tmp_path):
    for name in ("results.dat", "calconc.dat"):
        shutil.copy(examples / name, tmp_path / name)
    return tmp_path


def test_names_give_the_binarys_report(example_dir, monkeypatch):
    monkeypatch.chdir(example_dir)
    report = torvel.check("RESULTS.DAT", example_dir / "calconc.dat")
    assert report == binary_report(example_dir, "RESULTS.DAT", str(example_dir / "calconc.dat"))
    # The example has samples outside its references: notes, nothing above them.
    assert report["status"] == 0
    assert [f["grade"] for f in report["findings"]] == ["note", "note"]


def test_bytes_are_checked_in_memory_as_results_dat_and_calconc_dat(example_dir):
    report = torvel.check((example_dir / "results.dat").read_bytes(),
                          (example_dir / "calconc.dat").read_bytes())
    assert report == binary_report(example_dir, "results.dat", "calconc.dat")
    assert sorted(os.listdir(example_dir)) == ["calconc.dat", "results.dat"]
    # Placed as the text report places them (the example's two notes).
    assert [f["place"] for f in report["findings"]] == ["results.dat line 3, record 1",
                                                        "results.dat line 45, record 43"]


def test_a_run_time_error_is_a_finding_not_an_exception(example_dir):
    report = torvel.check(b"CO2\r\n", (example_dir / "calconc.dat").read_bytes())
    assert report["status"] == 3
    assert report["findings"][0]["grade"] == "error"


def test_a_name_no_command_line_carries_is_refused():
    # The reason alone, not torvel-check's usage text.
    with pytest.raises(ValueError, match="blank") as refused:
        torvel.check("two words.dat", b"CO2 400\r\n")
    assert "Usage" not in str(refused.value)
