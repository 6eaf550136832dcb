# The native half of torvel; the package's Python half is its only caller.
from typing import List, Literal, Optional, Tuple

version: str

def run(
    results_is_name: bool, results: bytes, calibration_is_name: bool, calibration: bytes
) -> Tuple[int, bytes, bytes, int, str, str, int, Tuple[bytes, ...], bytes, bytes, bytes]: ...

_FindingTuple = Tuple[Literal["note", "warning", "error"], str,
                      Optional[Literal["results", "calibration"]], Optional[int], Optional[int], str,
                      Tuple[int, ...], Tuple[int, ...], str, Optional[str]]
_Flags = Tuple[Tuple[bytes, ...], Tuple[int, ...], Tuple[Tuple[str, ...], ...]]

def check(
    results_is_name: bool, results: bytes, results_shown: bytes, calibration_is_name: bool,
    calibration: bytes, calibration_shown: bytes, fail_on: int,
    tolerances: List[Tuple[str, str]], ignored: List[str]
) -> Tuple[int, str, int, Tuple[_FindingTuple, ...], Optional[_Flags], str]: ...

def command_line(arguments: List[bytes]) -> int: ...
