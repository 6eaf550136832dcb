"""The native torvel binary, against which the module is compared.

ctest passes its path in TORVEL_BINARY and puts the built module on PYTHONPATH.
"""

import os
import pathlib
import subprocess

import pytest

SOURCE_DIR = pathlib.Path(__file__).resolve().parents[2]


class Native:
    """Runs the torvel binary in a directory of its own, as a user on the command line."""

    def __init__(self, binary, directory):
        self.binary = binary
        self.directory = directory
        self.count = 0

    def run_names(self, results, calibration, cwd):
        """(status, console, table) of `torvel results calibration OUTn.TXT` in cwd; the table
        file is removed again."""
        self.count += 1
        output = pathlib.Path(cwd) / ("OUT%d.TXT" % self.count)
        process = subprocess.run([self.binary, results, calibration, output.name], cwd=cwd,
                                 stdin=subprocess.DEVNULL, capture_output=True, check=False)
        table = output.read_bytes() if output.exists() else b""
        if output.exists():
            output.unlink()
        return process.returncode, process.stdout, table

    def run_contents(self, results, calibration):
        """(status, console, table) of a run on these file contents, and the directory."""
        self.count += 1
        directory = self.directory / ("in%d" % self.count)
        directory.mkdir()
        (directory / "res.dat").write_bytes(results)
        (directory / "cal.dat").write_bytes(calibration)
        return self.run_names("res.dat", "cal.dat", directory), directory


@pytest.fixture
def native(tmp_path):
    binary = os.environ.get("TORVEL_BINARY")
    if not binary:
        pytest.fail("TORVEL_BINARY must name the torvel binary to compare with (ctest sets it)")
    return Native(binary, tmp_path)


@pytest.fixture
def examples():
    return SOURCE_DIR / "examples"
