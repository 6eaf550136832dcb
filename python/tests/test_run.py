"""torvel.run against the native torvel binary: the same status, console and table bytes."""

import concurrent.futures
import os
import pathlib
import pickle
import sys

import pytest

import torvel
from datasets import data_set

# The messages of the run-time errors that these tests raise, by number.
MESSAGES = {
    6: "Overflow",
    11: "Division by zero",
    53: "File not found",
    62: "Input past end of file",
    64: "Bad file name",
    68: "Device unavailable",
    75: "Path/File access error",
    76: "Path not found",
}


def read_back(table):
    """The header cells and rows of a table's text, parsed here on their own."""
    if table == b"":
        return [], []
    lines = table.split(b"\r\n")
    assert lines.pop() == b"", "a table ends with CR LF"
    columns = [cell.decode("latin-1") for cell in lines[0].split(b"\t")]
    rows = []
    for line in lines[1:]:
        cells = line.decode("ascii").split("\t")
        rows.append(tuple([int(cells[0])] + [float(cell) for cell in cells[1:]]))
    return columns, rows


def outcome(result):
    return result.status, result.console, result.table


def reported_message(console):
    """The message of the first report on a console: CR LF, the message, ' in module '."""
    assert console.startswith(b"\r\n")
    return console[2:].split(b" in module ", 1)[0].decode("ascii")


def test_example_gives_the_expected_table(examples, native):
    expected = (examples / "expected-table.txt").read_bytes()
    results = examples / "results.dat"
    calibration = examples / "calconc.dat"
    by_name = torvel.run(results, str(calibration))
    by_bytes = torvel.run(results.read_bytes(), calibration.read_bytes())
    native_outcome = native.run_names(str(results), str(calibration), native.directory)
    assert outcome(by_name) == outcome(by_bytes) == native_outcome == (0, b"", expected)
    assert by_name.columns == ["realtimeTSECS", "realtimeCO2", "realtimeCH4"]
    assert (by_name.columns, by_name.rows) == read_back(expected)
    assert by_name.rows[3] == (84630, 420.2796, 1.945184)


def test_generated_data_sets_match_the_binary(native):
    statuses = {0: 0, 1: 0}
    messages = set()
    for seed in range(240):
        results, calibration = data_set(seed)
        expected, directory = native.run_contents(results, calibration)
        by_bytes = torvel.run(results, calibration, check=False)
        by_name = torvel.run(str(directory / "res.dat"), directory / "cal.dat", check=False)
        assert outcome(by_bytes) == expected, "seed %d" % seed
        assert outcome(by_name) == expected, "seed %d" % seed
        assert (by_bytes.columns, by_bytes.rows) == read_back(expected[2]), "seed %d" % seed
        statuses[expected[0]] += 1
        if expected[0] == 1:
            messages.add(reported_message(expected[1]))
            with pytest.raises(torvel.RunError) as raised:
                torvel.run(results, calibration)
            assert raised.value.message == reported_message(expected[1]), "seed %d" % seed
            assert raised.value.console == expected[1], "seed %d" % seed
    # The generator has to give both kinds of run, and errors of several kinds.
    assert statuses[0] >= 100 and statuses[1] >= 60, statuses
    assert len(messages) >= 5, messages


ZERO_REFERENCE = (b"CO2\r\nline two\r\n"
                  b"0,0,1,0,0,0,0,0,0,1,10,1,0,0,20,1000\r\n"
                  b"0,0,1,0,0,0,0,%s,0,2,20,1,0,0,20,1000\r\n"
                  b"0,0,1,0,0,0,0,0,0,1,30,1,0,0,20,1000\r\n")


@pytest.mark.parametrize("results, calibration, number", [
    ("missing.dat", "cal.dat", 53),
    ("a+b.dat", "cal.dat", 64),
    ("D:res.dat", "cal.dat", 68),
    ("nodir/res.dat", "cal.dat", 76),
    ("adir", "cal.dat", 75),
    ("res.dat", "missing.dat", 53),
    (b"CO2", b"CO2 400\r\n", 62),
    (ZERO_REFERENCE % b"5", b"CO2 400\r\n", 11),
    (ZERO_REFERENCE % b"0", b"CO2 400\r\n", 6),
    (b"CO2\r\nx\r\n", b"CO2 1E39\r\n", 6),
])
def test_run_error(results, calibration, number, native, tmp_path, monkeypatch):
    (tmp_path / "res.dat").write_bytes(b"CO2\r\nx\r\n")
    (tmp_path / "cal.dat").write_bytes(b"CO2 400\r\n")
    (tmp_path / "adir").mkdir()
    monkeypatch.chdir(tmp_path)
    if isinstance(results, bytes):
        expected, _ = native.run_contents(results, calibration)
    else:
        expected = native.run_names(results, calibration, tmp_path)
    assert expected[0] == 1 and reported_message(expected[1]) == MESSAGES[number]

    with pytest.raises(torvel.RunError) as raised:
        torvel.run(results, calibration)
    error = raised.value
    assert (error.number, error.message, error.console) == (number, MESSAGES[number], expected[1])
    assert MESSAGES[number] in str(error)
    copy = pickle.loads(pickle.dumps(error))
    assert (copy.number, copy.message, copy.console) == (number, MESSAGES[number], expected[1])

    result = torvel.run(results, calibration, check=False)
    assert outcome(result) == expected == (1, expected[1], b"")
    assert (result.columns, result.rows) == ([], [])


def test_thread_pool_gives_the_results_of_runs_one_by_one(native):
    data = [data_set(seed) for seed in range(1000, 1160)]
    inputs = []
    for i, (results, calibration) in enumerate(data):
        if i % 2:
            _, directory = native.run_contents(results, calibration)
            inputs.append((directory / "res.dat", directory / "cal.dat"))
        else:
            inputs.append((results, calibration))
    expected = [outcome(torvel.run(*pair, check=False)) for pair in inputs]
    assert any(status == 0 for status, _, _ in expected)
    assert any(status == 1 for status, _, _ in expected)

    def run(pair):
        try:
            return outcome(torvel.run(*pair))
        except torvel.RunError as error:
            return 1, error.console, b""

    with concurrent.futures.ThreadPoolExecutor(max_workers=8) as pool:
        assert list(pool.map(run, inputs * 3)) == expected * 3


def snapshot(directory):
    return sorted((str(path), path.stat().st_size, path.stat().st_mtime_ns)
                  for path in pathlib.Path(directory).rglob("*"))


def test_str_names_are_opened_by_the_rules_of_the_command_line(examples, native, tmp_path,
                                                               monkeypatch):
    (tmp_path / "Results.Dat").write_bytes((examples / "results.dat").read_bytes())
    (tmp_path / "sub").mkdir()
    (tmp_path / "sub" / "CalConc.dat").write_bytes((examples / "calconc.dat").read_bytes())
    (tmp_path / b"r\xe9s.dat".decode(errors="surrogateescape")).write_bytes(b"CO2\r\nx\r\n")
    monkeypatch.chdir(tmp_path)
    table = (examples / "expected-table.txt").read_bytes()
    header_only = b"realtimeTSECS\trealtimeCO2\r\n"
    before = snapshot(tmp_path)
    for results, calibration, expected in [
        ("RESULTS.DAT", "sub/calconc.dat", table),
        ("results.dat", "SUB\\CALCONC.DAT", table),
        ("./sub/../results.dat", "sub/CalConc.dat", table),
        (str(tmp_path / "results.dat"), "C:" + str(tmp_path / "SUB" / "calconc.dat"), table),
        (b"R\xe9S.DAT".decode(errors="surrogateescape"), "sub/calconc.dat", header_only),
    ]:
        result = torvel.run(results, calibration)
        words = [results, calibration]
        assert outcome(result) == native.run_names(*words, tmp_path) == (0, b"", expected), words
    assert snapshot(tmp_path) == before
    assert not os.path.exists("/TORVEL-MEMORY")


def test_a_name_of_exactly_the_typed_spelling_wins(native, tmp_path, monkeypatch):
    (tmp_path / "res.dat").write_bytes(b"CO2;CH4\r\nx\r\n")
    (tmp_path / "RES.DAT").write_bytes(b"CH4\r\nx\r\n")
    (tmp_path / "cal.dat").write_bytes(b"")
    monkeypatch.chdir(tmp_path)
    headers = {}
    for name in ["res.dat", "RES.DAT", "Res.dat"]:
        result = torvel.run(name, "cal.dat")
        assert outcome(result) == native.run_names(name, "cal.dat", tmp_path), name
        headers[name] = result.columns
    assert headers["res.dat"] == ["realtimeTSECS", "realtimeCO2", "realtimeCH4"]
    assert headers["RES.DAT"] == headers["Res.dat"] == ["realtimeTSECS", "realtimeCH4"]


def test_names_and_bytes_mix(examples, native):
    results = examples / "results.dat"
    calibration = examples / "calconc.dat"
    different = b"co2 500\r\nCH4 2\r\n"
    expected, _ = native.run_contents(results.read_bytes(), different)
    assert outcome(torvel.run(results, different)) == expected
    assert outcome(torvel.run(bytearray(results.read_bytes()), str(calibration))) == \
        outcome(torvel.run(memoryview(results.read_bytes()), calibration.read_bytes()))


@pytest.mark.parametrize("name", ["", "two words.dat", "x.dat#note", "a\rb", "a\0b", " x.dat"])
def test_a_name_that_is_no_single_word_is_refused(name, tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    with pytest.raises(ValueError, match="one word"):
        torvel.run(name, b"")
    with pytest.raises(ValueError, match="calibration"):
        torvel.run(b"", name)
    assert list(tmp_path.iterdir()) == []


