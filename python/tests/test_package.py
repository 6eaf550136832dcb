"""The package around the module: python -m torvel, its version, its types as tools see them."""

import os
import re
import subprocess
import sys

import pytest

import torvel
from conftest import SOURCE_DIR


def command(program, words, directory, stdin=b""):
    """(status, standard output, the output file's bytes or None) of a command in directory."""
    out = directory / "out.txt"
    if out.exists():
        out.unlink()
    process = subprocess.run(program + words, cwd=directory, input=stdin, capture_output=True,
                             check=False)
    return process.returncode, process.stdout, out.read_bytes() if out.exists() else None


@pytest.mark.parametrize("words, stdin", [
    (["res.dat", "CAL.DAT", "out.txt"], b""),
    (["KYBD:", "cal.dat", "out.txt"], None),  # the results from standard input
    (["missing.dat", "cal.dat", "out.txt"], b""),
    (["res.dat", "cal.dat"], b""),  # the usage line
    (["res.dat", "cal.dat", "SCRN:"], b""),
])
def test_python_m_torvel_is_the_command_line(words, stdin, examples, native, tmp_path):
    (tmp_path / "res.dat").write_bytes((examples / "results.dat").read_bytes())
    (tmp_path / "cal.dat").write_bytes((examples / "calconc.dat").read_bytes())
    stdin = (examples / "results.dat").read_bytes() if stdin is None else stdin
    expected = command([native.binary], words, tmp_path, stdin)
    assert command([sys.executable, "-m", "torvel"], words, tmp_path, stdin) == expected
    assert expected[0] in (0, 1, 2)


def test_the_version_is_the_projects():
    cmake = (SOURCE_DIR / "CMakeLists.txt").read_text(encoding="utf-8")
    assert torvel.__version__ == re.search(r"project\(torvel VERSION (\S+)", cmake).group(1)


# What a user's code sees: the types of the installed package, under mypy --strict.
USER_CODE = '''
import torvel
result = torvel.run(b"", b"", check=False)
seconds: list[int] = result.times
first: int = result.rows[0][0]
cells: list[tuple[float, ...]] = result.concentrations
report = torvel.check("results.dat", open("calconc.dat", "rb"), fail_on="note")
grades = [finding.grade for finding in report.findings]
line: int | None = report.findings[0].line
'''

WRONG_CODE = '''
import torvel
torvel.check(b"", b"", fail_on="warnings")
text: str = torvel.run(b"", b"").status
'''


def test_mypy_strict_and_stubtest_accept_the_types(tmp_path):
    pytest.importorskip("mypy")
    package = os.path.dirname(torvel.__file__)
    assert os.path.exists(os.path.join(package, "py.typed"))
    (tmp_path / "user.py").write_text(USER_CODE)
    (tmp_path / "wrong.py").write_text(WRONG_CODE)

    def mypy(*words):
        return subprocess.run([sys.executable, "-m", *words], cwd=tmp_path, capture_output=True,
                              text=True, check=False)

    stubtest = mypy("mypy.stubtest", "torvel")
    assert stubtest.returncode == 0, stubtest.stdout + stubtest.stderr
    strict = mypy("mypy", "--strict", "--no-incremental", "user.py", "wrong.py")
    errors = [line.split(":")[:2] for line in strict.stdout.splitlines() if "error:" in line]
    assert errors == [["wrong.py", "3"], ["wrong.py", "4"]], strict.stdout
