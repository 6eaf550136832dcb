"""TORVEL from Python: drift-corrected concentrations of a gas measurement run.

run() makes a whole TORVEL run in-process, with the command line's status, console and table
bytes; check() gives torvel-check's report on a data set. Both release the GIL while they work.
"""

from __future__ import annotations

import array
import dataclasses
import json
import os
import typing
from typing import TYPE_CHECKING, Any, Dict, List, Literal, Optional, Tuple, Union

from torvel import _torvel

if TYPE_CHECKING:
    import pandas as _pandas_types  # type: ignore[import]

__version__: str = _torvel.version

__all__ = [
    "BinaryReadable",
    "CheckReport",
    "Finding",
    "Input",
    "Result",
    "RunError",
    "check",
    "run",
]


class BinaryReadable(typing.Protocol):
    """A file-like object opened for reading bytes: an open file ('rb'), io.BytesIO, ..."""

    def read(self) -> bytes: ...


# An input file: its contents (bytes, bytearray, memoryview, or a binary file-like object, read
# to its end), its name by TORVEL's own rules (str), or a file of the system (os.PathLike).
Input = Union[bytes, bytearray, memoryview, str, "os.PathLike[str]", "os.PathLike[bytes]",
              BinaryReadable]

# The grades of torvel-check's findings, from the least to the most that matters.
_GRADES = ("note", "warning", "error")


class RunError(Exception):
    """A run-time error ended the run.

    number:  the error number, such as 53
    message: its message, such as 'File not found'
    console: the bytes that the command line printed: the report with its address
    """

    number: int
    message: str
    console: bytes

    def __init__(self, number: int, message: str, console: bytes) -> None:
        super().__init__(number, message, console)
        self.number = number
        self.message = message
        self.console = console

    def __str__(self) -> str:
        return f"{self.message} (run-time error {self.number})"


def _input(value: object, what: str) -> Tuple[bool, bytes, bytes]:
    """(True, the name, b'') or (False, the contents, the name of the file they came from)."""
    if isinstance(value, (bytes, bytearray, memoryview)):
        return False, bytes(value), b""
    if isinstance(value, str):
        return True, os.fsencode(value), b""
    if isinstance(value, os.PathLike):
        # Opened by the system's rules, so any path it opens works; run as a copy would be.
        path = os.fspath(value)
        with open(path, "rb") as file:
            return False, file.read(), os.fsencode(os.path.basename(path))
    read = getattr(value, "read", None)
    if callable(read):
        data = read()
        if not isinstance(data, (bytes, bytearray, memoryview)):
            raise TypeError(f"{what}: a file-like object must give bytes (open it with 'rb'), "
                            f"not {type(data).__name__}")
        name = getattr(value, "name", "")
        shown = os.fsencode(os.path.basename(name)) if isinstance(name, (str, bytes)) else b""
        return False, bytes(data), shown
    raise TypeError(f"{what} must be bytes or a binary file object (the file's contents), str "
                    f"(its name by TORVEL's rules) or os.PathLike (a file of the system), not "
                    f"{type(value).__name__}")


def _decoded(name: bytes) -> str:
    """A name of the files: UTF-8 where it is valid, else each byte its own character."""
    try:
        return name.decode("utf-8")
    except UnicodeDecodeError:
        return name.decode("latin-1")


def _frame_names(names: Tuple[bytes, ...]) -> List[str]:
    """The channels' columns of a DataFrame: each name once, none of them 'seconds'."""
    taken = {"seconds"}
    columns = []
    for number, raw in enumerate(names, 1):
        base = _decoded(raw) or f"channel {number}"
        name, count = base, 1
        while name in taken:
            count += 1
            name = f"{base}_{count}"
        taken.add(name)
        columns.append(name)
    return columns


def _pandas(what: str) -> Any:
    try:
        import pandas  # pylint: disable=import-outside-toplevel
    except ImportError as missing:
        raise ImportError(f"{what} needs pandas, which is not installed "
                          "(Debian: python3-pandas)") from missing
    return pandas


@dataclasses.dataclass(frozen=True, repr=False)
class Result:
    """What a run gave: its status, console bytes, table, and the run-time error that ended it.

    Results compare equal when they are of the same run; they pickle, and so cross processes.
    """

    status: int
    """0 the table was written; 1 a run-time error ended the run."""
    console: bytes
    """The bytes the command line prints: empty after a run that wrote its table, the report
    of the run-time error otherwise."""
    table: bytes
    """The output file's bytes, as the command line writes them; b'' after a run-time error."""
    error_number: int
    """The run-time error that ended the run, such as 53; 0 when none did."""
    error_message: str
    """Its message, such as 'File not found'; '' when none."""
    error_report: str
    """Its report line, as the console shows it; '' when none."""
    reference_day: int
    """The day number that the table's times count from, as the run left it."""
    names: Tuple[bytes, ...]
    """The channels' names as the table's header gives them (bytes of no code page)."""
    times_data: bytes
    """Per row, its time (int64, native order)."""
    values_data: bytes
    """Per row and channel, the number its cell shows (float64, native order)."""
    held_data: bytes
    """Per row and channel, 1 where the run computed a concentration, else 0."""

    @property
    def columns(self) -> List[str]:
        """The table's header cells: 'realtimeTSECS', then 'realtime' and each channel's
        name (UTF-8 where valid, else Latin-1); [] when there is no table."""
        if not self.table:
            return []
        return ["realtimeTSECS"] + ["realtime" + _decoded(name) for name in self.names]

    @property
    def times(self) -> List[int]:
        """Each row's time in seconds from the start of the reference day."""
        return array.array("q", self.times_data).tolist()

    @property
    def concentrations(self) -> List[Tuple[float, ...]]:
        """Each row's cells as the table shows them, 0.0 where the run computed none."""
        values = array.array("d", self.values_data).tolist()
        width = len(self.names)
        return [tuple(values[at:at + width]) for at in range(0, len(values), width or 1)]

    @property
    def rows(self) -> List[Tuple[Any, ...]]:
        """One tuple per row of the table: the time (int), then each cell (float), each exactly
        the number that the table's text shows."""
        if not self.names:
            return [(time,) for time in self.times]
        return [(time, *cells) for time, cells in zip(self.times, self.concentrations)]

    def to_pandas(self) -> _pandas_types.DataFrame:
        """The table as a DataFrame: 'seconds' (int64), then a float64 column per channel,
        named by the channel (made unique), NaN where the run computed no concentration (a
        reference record, one before the first or after the last reference of its channel, or
        none at that index). attrs['reference_day'] holds the reference day. After a run-time
        error: no row and no channel."""
        pandas = _pandas("Result.to_pandas")
        import numpy  # pylint: disable=import-outside-toplevel

        width = len(self.names)
        times = numpy.frombuffer(self.times_data, dtype=numpy.int64)
        shown = numpy.frombuffer(self.values_data, dtype=numpy.float64)
        held = numpy.frombuffer(self.held_data, dtype=numpy.bool_)
        values = numpy.where(held, shown, numpy.nan).reshape(len(times), width)
        data = {"seconds": times.copy()}
        for column, name in enumerate(_frame_names(self.names)):
            data[name] = values[:, column]
        frame = pandas.DataFrame(data)
        frame.attrs["reference_day"] = self.reference_day
        return frame

    def __repr__(self) -> str:
        if self.error_number:
            return (f"<torvel.Result status={self.status}, run-time error "
                    f"{self.error_number} {self.error_message!r}>")
        channels = ", ".join(_decoded(name) for name in self.names)
        count = len(self.times_data) // 8
        return f"<torvel.Result status={self.status}, {count} rows of {channels or 'no channel'}>"


def run(results: Input, calibration: Input, *, check: bool = True) -> Result:
    """Run TORVEL on a results file and a calibration concentration file.

    The run is that of ``torvel results calibration outputFile``: the same exit status, console
    bytes and table bytes. The table goes to no file; the Result holds it.

    results, calibration: each one of
      - bytes, bytearray, memoryview, or a binary file-like object (read to its end): the
        file's contents, run in memory. Bytes are never taken for a path: give os.fsdecode(b)
        or a pathlib.Path for that.
      - os.PathLike (pathlib.Path, ...): a file of the system, opened by the system's rules (any
        path it opens: blanks, any length) and run as the command line runs a copy of it under
        a plain name (OSError when it cannot be read).
      - str: the file's name by TORVEL's own rules, as the command line takes it: relative to
        the current directory, matched without regard to case, '/' and '\\' alike. It goes to
        the run as one command-line word, so one that is empty or holds a blank, '#', CR or NUL
        is a ValueError; so are KYBD: and CONS:, the console's input, which a run in Python
        does not read (give sys.stdin.buffer).

    check: True (the default): a run that ends with a run-time error raises RunError, with its
    number, message and console bytes. False: such a run returns its Result, with status 1.
    Anything but a bool is a TypeError.
    """
    if not isinstance(check, bool):
        raise TypeError(f"check must be True or False, not {type(check).__name__}")
    (status, console, table, number, message, report, day, names, times, values,
     held) = _torvel.run(*_input(results, "results")[:2],
                         *_input(calibration, "calibration")[:2])
    if check and status != 0:
        raise RunError(number, message, console)
    return Result(status, console, table, number, message, report, day, names, times, values,
                  held)


@dataclasses.dataclass(frozen=True)
class Finding:
    """One finding of torvel-check, as its report gives it."""

    grade: Literal["note", "warning", "error"]
    code: str
    """Stable, one per kind of finding, listed in torvel-check's manual."""
    file: Optional[Literal["results", "calibration"]]
    line: Optional[int]
    record: Optional[int]
    place: str
    """Where it stands, as the text report names it: 'results.dat line 3, record 1'."""
    channels: Tuple[int, ...]
    """The channel numbers it is about, from 1."""
    rows: Tuple[int, ...]
    """The table rows it is about, from 1."""
    text: str
    torvel_report: Optional[str]
    """An error: torvel's report line, as its console shows it."""


_FINDING_COLUMNS = [field.name for field in dataclasses.fields(Finding)]


@dataclasses.dataclass(frozen=True, repr=False)
class CheckReport:
    """torvel-check's report on a data set, as ``torvel-check --format=json`` gives it."""

    status: int
    """torvel-check's exit status: 0 nothing at or above fail_on, 1 warnings, 3 torvel would
    stop with a run-time error."""
    status_text: str
    torvel_status: int
    """The status torvel gives on these files: 0 or 1."""
    findings: Tuple[Finding, ...]
    fail_on: Literal["note", "warning", "error"]
    document: str
    """The JSON document, byte for byte the one of ``torvel-check --format=json``."""
    flags: Optional[Tuple[Tuple[bytes, ...], Tuple[int, ...], Tuple[Tuple[str, ...], ...]]]
    """The flags file's content, None when torvel would make no table: the channels' names,
    each row's time, and per row and channel the cell's codes joined by commas."""

    def as_dict(self) -> Dict[str, Any]:
        """The JSON document as a dict."""
        document: Dict[str, Any] = json.loads(self.document)
        return document

    def findings_frame(self) -> _pandas_types.DataFrame:
        """The findings as a DataFrame, a row each, a column per field of Finding; line and
        record are Int64 (NA where there is none)."""
        pandas = _pandas("CheckReport.findings_frame")
        frame = pandas.DataFrame([dataclasses.astuple(f) for f in self.findings],
                                 columns=_FINDING_COLUMNS, dtype=object)
        for column in ("line", "record"):
            frame[column] = frame[column].astype("Int64")
        frame["grade"] = pandas.Categorical(frame["grade"], categories=list(_GRADES))
        return frame

    def flags_frame(self) -> _pandas_types.DataFrame:
        """The flags file as a DataFrame: 'seconds' (int64), then a column per channel named
        as in Result.to_pandas, each cell's codes ('computed', 'reference', 'before-first',
        ...) joined by commas. Without a table, no row and no channel."""
        pandas = _pandas("CheckReport.flags_frame")
        names, times, rows = self.flags or ((), (), ())
        data: Dict[str, Any] = {"seconds": pandas.Series(times, dtype="int64")}
        for column, name in enumerate(_frame_names(names)):
            data[name] = pandas.Series([row[column] for row in rows], dtype=object)
        return pandas.DataFrame(data)

    def __repr__(self) -> str:
        codes = ", ".join(f.code for f in self.findings)
        return (f"<torvel.CheckReport status={self.status} ({self.status_text}): "
                f"{codes or 'no findings'}>")


def _tolerance_texts(tolerances: Optional[typing.Mapping[str, float]]) -> List[Tuple[str, str]]:
    """The tolerances as --set takes them: NAME and the number's text."""
    texts = []
    for name, value in (tolerances or {}).items():
        if not isinstance(name, str):
            raise TypeError(f"a tolerance's name is a str, not {type(name).__name__}")
        if isinstance(value, bool) or not isinstance(value, (int, float)):
            raise TypeError(f"the tolerance {name} takes a number, not {type(value).__name__}")
        texts.append((name, repr(float(value))))
    return texts


def check(results: Input, calibration: Input, *,
          fail_on: Literal["note", "warning", "error"] = "warning",
          tolerances: Optional[typing.Mapping[str, float]] = None,
          ignore: typing.Iterable[str] = ()) -> CheckReport:
    """torvel-check's report on a data set: ``torvel-check --format=json results calibration``.

    results, calibration: as for run(); contents are checked in memory, where they stand as
    results.dat and calconc.dat, or under the name of the file they were read from (a path's,
    an open file's) where that is a plain name. Nothing is written anywhere.

    fail_on: the lowest grade that makes the status other than 0, as --fail-on gives it.
    tolerances: the QC gate's tolerances by the names of torvel-check's --set (for example
    {"leave_one_out": 0.001, "reference_gap": 7200}); the others keep their defaults, which the
    document's "settings" member lists.
    ignore: codes of warnings and notes to leave out, as --ignore takes them.

    A name that a command line cannot carry is a ValueError, as is a fail_on that is no grade, a
    tolerance that has no such name or a value out of its range, and a code that no finding has
    or that is an error's.
    The GIL is released while the check goes on.
    """
    if fail_on not in _GRADES:
        raise ValueError(f"fail_on must be one of {', '.join(_GRADES)}, not {fail_on!r}")
    settings = _tolerance_texts(tolerances)
    codes = [ignore] if isinstance(ignore, str) else list(ignore)
    if not all(isinstance(code, str) for code in codes):
        raise TypeError("ignore takes finding codes as str")
    results_name, results_data, results_shown = _input(results, "results")
    calibration_name, calibration_data, calibration_shown = _input(calibration, "calibration")
    status, status_text, torvel_status, findings, flags, document = _torvel.check(
        results_name, results_data, results_shown, calibration_name, calibration_data,
        calibration_shown, _GRADES.index(fail_on), settings, codes)
    return CheckReport(status, status_text, torvel_status,
                       tuple(Finding(*finding) for finding in findings), fail_on, document,
                       flags)
