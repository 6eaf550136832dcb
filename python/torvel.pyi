"""TORVEL from Python: drift-corrected concentrations of a gas measurement run."""

import os
from typing import Any, Union

# The contents of a file (run in memory), or its name (opened by TORVEL's own rules).
Input = Union[bytes, bytearray, memoryview, str, os.PathLike[str], os.PathLike[bytes]]

class RunError(Exception):
    """A run-time error ended the run."""

    number: int
    message: str
    console: bytes
    def __init__(self, number: int, message: str, console: bytes) -> None: ...

class Result:
    """What a run gave: its status, console bytes and table."""

    @property
    def status(self) -> int: ...
    @property
    def console(self) -> bytes: ...
    @property
    def table(self) -> bytes: ...
    @property
    def columns(self) -> list[str]: ...
    @property
    def rows(self) -> list[tuple[Union[int, float], ...]]: ...
    def to_pandas(self) -> Any: ...

def run(results: Input, calibration: Input, *, check: bool = True) -> Result:
    """Run TORVEL on a results file and a calibration concentration file."""
    ...

def check(results: Input, calibration: Input) -> dict[str, Any]:
    """torvel-check's JSON report on a data set, as a dict."""
    ...
