"""Result.to_pandas and the check's DataFrames: NaN where the run computed no concentration,
the same dtypes for every table, column names a pandas user types."""

import math
import os
import subprocess

import pytest

import torvel
from datasets import data_set

pandas = pytest.importorskip("pandas")

# The flags file's codes of a cell that holds a computed concentration (its first code).
COMPUTED = {"computed", "zero", "no-calibration"}


def binary_flags(directory):
    """The flags file of torvel-check on res.dat and cal.dat: per row, the cells' first codes."""
    subprocess.run([os.environ["TORVEL_CHECK_BINARY"], "--flags", "flags.txt", "res.dat",
                    "cal.dat"], cwd=directory, capture_output=True, check=False)
    lines = (directory / "flags.txt").read_bytes().decode("latin-1").split("\r\n")[1:-1]
    return [[cell.split(",")[0] for cell in line.split("\t")[1:]] for line in lines]


def test_nan_exactly_where_torvel_check_flags_no_concentration(native):
    compared = 0
    for seed in range(120):
        results, calibration = data_set(seed)
        result = torvel.run(results, calibration, check=False)
        if result.status != 0:
            continue
        _, directory = native.run_contents(results, calibration)
        flags = binary_flags(directory)
        frame = result.to_pandas()
        assert frame["seconds"].tolist() == result.times, seed
        cells = frame.iloc[:, 1:].to_numpy().tolist()
        assert len(cells) == len(flags), seed
        for row, (values, codes, shown) in enumerate(zip(cells, flags, result.concentrations)):
            for value, code, number in zip(values, codes, shown):
                if code in COMPUTED:
                    assert value == number, (seed, row, code)
                else:
                    assert math.isnan(value) and number == 0, (seed, row, code)
                    compared += 1
        check = torvel.check(results, calibration).flags_frame()
        assert check.iloc[:, 1:].applymap(lambda c: c.split(",")[0]).to_numpy().tolist() == flags
    assert compared > 500


# The example has 38 cells, 11 of them without a concentration (references, and samples
# outside the references); its table's mean counted them as 0.
def test_the_examples_mean_leaves_out_the_cells_without_a_concentration(examples):
    frame = torvel.run(examples / "results.dat", examples / "calconc.dat").to_pandas()
    assert int(frame[["CO2", "CH4"]].isna().to_numpy().sum()) == 11
    table = torvel.run(examples / "results.dat", examples / "calconc.dat").rows
    co2 = [row[1] for row in table if row[1] != 0]
    assert frame["CO2"].mean() == pytest.approx(sum(co2) / len(co2))


@pytest.mark.parametrize("results", [
    b"CO2;CH4\r\nx\r\n",  # the header alone: no row
    b"CO2;CH4\r\nx\r\n7,1,2,3,0,1,2,5,0,2,10,1,0,0,20,1000\r\n",  # rows of no first channel
    b"CO2",  # a run-time error: no table
])
def test_every_table_has_the_same_dtypes(results):
    frame = torvel.run(results, b"CO2 400\r\n", check=False).to_pandas()
    assert frame.dtypes.iloc[0] == "int64" and list(frame.columns)[0] == "seconds"
    assert all(dtype == "float64" for dtype in frame.dtypes.iloc[1:])
    season = pandas.concat([frame, frame])
    assert season["seconds"].dtype == "int64"


@pytest.mark.parametrize("header, columns", [
    (b"CO2;co2;CO2", ["CO2", "CO2_2", "CO2_3"]),  # stored upper-cased: the same name thrice
    (b";CH4", ["channel 1", "CH4"]),
    ("CO2;Äthan".encode("utf-8"), ["CO2", "ÄTHAN"]),  # only a to z are upper-cased
    (b"\xc4THAN;x\xff", ["ÄTHAN", "Xÿ"]),  # no UTF-8: a byte a character
])
def test_column_names_are_unique_and_decoded(header, columns):
    result = torvel.run(header + b"\r\nx\r\n", b"")
    assert list(result.to_pandas().columns) == ["seconds"] + columns
    assert result.to_pandas().attrs["reference_day"] == result.reference_day


def test_the_findings_frame_has_one_row_a_finding(examples):
    report = torvel.check(examples / "results.dat", examples / "calconc.dat")
    frame = report.findings_frame()
    assert frame["code"].tolist() == ["before-first-reference", "after-last-reference"]
    assert frame["line"].tolist() == [3, 45] and str(frame["line"].dtype) == "Int64"
    empty = torvel.check(b"CO2\r\nx\r\n", b"CO2 400\r\n").findings_frame()
    assert list(empty.columns) == list(frame.columns)
    assert str(empty["record"].dtype) == "Int64"
