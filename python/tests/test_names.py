"""The forms an input takes: contents (bytes, file-like objects), a file of the system
(os.PathLike, read as contents) and a name by TORVEL's own rules (str)."""

import io
import os

import pytest

import torvel

RESULTS = (b"CO2\r\nline two\r\n"
           b"0,0,1,0,0,0,0,10,0,1,10,1,0,0,20,1000\r\n"
           b"0,0,1,0,0,0,0,11,0,2,20,1,0,0,20,1000\r\n"
           b"0,0,1,0,0,0,0,10,0,1,30,1,0,0,20,1000\r\n")
CALIBRATION = b"CO2 400\r\n"


class BytesPath:
    """An os.PathLike whose path is bytes, as os.fsencode gives it."""

    def __init__(self, path):
        self.path = path

    def __fspath__(self):
        return self.path


def outcome(result):
    return result.status, result.console, result.table


@pytest.fixture
def files(tmp_path, monkeypatch):
    """A directory of data sets under awkward names; the current directory is an empty one."""
    deep = tmp_path / "shared drive" / ("d" * 100) / ("e" * 60)
    deep.mkdir(parents=True)
    (deep / "run 1 results.dat").write_bytes(RESULTS)
    (deep / "Cal.Dat").write_bytes(CALIBRATION)
    (tmp_path / "plain.dat").write_bytes(RESULTS)
    work = tmp_path / "work"
    work.mkdir()
    monkeypatch.chdir(tmp_path)
    return deep


# Each form of the results input, and what the run must equal: the run on these contents
# (under a plain name, as the command line runs a copy), or the exception.
FORMS = [
    ("a path with blanks, 200 characters and more", lambda d: d / "run 1 results.dat", RESULTS),
    ("a bytes path (os.fsencode)", lambda d: BytesPath(os.fsencode(d / "run 1 results.dat")),
     RESULTS),
    ("a path matched as the system matches: exactly", lambda d: d / "cal.dat", FileNotFoundError),
    ("bytes are contents, never a path", lambda d: os.fsencode(d / "Cal.Dat"),
     os.fsencode("{d}/Cal.Dat")),
    ("an io.BytesIO", lambda d: io.BytesIO(RESULTS), RESULTS),
    ("an open file, read to its end", lambda d: open(d / "run 1 results.dat", "rb"), RESULTS),
    ("a file opened for text", lambda d: open(d / "Cal.Dat", encoding="ascii"), TypeError),
    ("a str keeps TORVEL's rules: without regard to case", lambda d: "PLAIN.DAT", RESULTS),
    ("a str with a blank is no single word", lambda d: str(d / "run 1 results.dat"), ValueError),
    ("KYBD: is the console's input, not read in Python", lambda d: "KYBD:", ValueError),
    ("CONS: the same, in any case", lambda d: "cons:x", ValueError),
    ("other types", lambda d: 7, TypeError),
]


def placeless(findings):
    return [(f.grade, f.code, f.file, f.line, f.record, f.channels, f.rows) for f in findings]


@pytest.mark.parametrize("form, make, expected", FORMS, ids=[form for form, _, _ in FORMS])
def test_input_forms(form, make, expected, files):
    value = make(files)
    try:
        if isinstance(expected, type):
            with pytest.raises(expected):
                torvel.run(value, CALIBRATION)
            with pytest.raises(expected):
                torvel.check(CALIBRATION, value)
            return
        contents = expected.replace(b"{d}", os.fsencode(files))
        assert outcome(torvel.run(value, CALIBRATION, check=False)) == \
            outcome(torvel.run(contents, CALIBRATION, check=False)), form
        value = make(files)  # a file-like object is read once
        # The findings, apart from the file names that their words carry.
        assert placeless(torvel.check(value, files / "Cal.Dat").findings) == \
            placeless(torvel.check(contents, CALIBRATION).findings), form
    finally:
        if hasattr(value, "close"):
            value.close()


def test_a_path_and_a_name_mix(files):
    # The path's copy stands under a plain name beside the real file system.
    mixed = torvel.run(files / "run 1 results.dat", "plain.dat", check=False)
    assert outcome(mixed) == outcome(torvel.run(RESULTS, RESULTS, check=False))
