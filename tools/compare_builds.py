#!/usr/bin/python3
"""Run two builds of torvel and torvel-check side by side and report every difference.

    tools/compare_builds.py OLD NEW [--count N] [--seed S] [--jobs J] [--keep DIR] [--show K]

OLD and NEW are each a directory that holds `torvel` and `torvel-check` (a build directory, where
torvel-check is in src/check/, is taken as well); --old-torvel, --old-check, --new-torvel and
--new-check name a binary directly instead. Every data set is run by both builds, each run in a
fresh directory of its own that holds only the run's input files, and these are compared:

- torvel: the exit status, standard output and standard error, and every file in the directory
  after the run (the table, whether it exists, and the inputs, which must stay unchanged);
- torvel-check: the text report with --plot and --flags (status, standard output, standard error,
  the SVG plot and the flags file), and the JSON report (--format=json).

The address of a run-time error ("at address XXXX:XXXX") changes between versions, so it is
masked wherever it stands; torvel-check quotes torvel's report line in its text, JSON and plot.

The data sets: every pair of src/check/testdata/data-sets.txt, every file of examples/ and
src/check/testdata/ as the results file and as the calibration file, command lines of other
shapes, and N data sets from python/tests/datasets.py, most of them mutated (bytes flipped, files
cut, control bytes inserted, lines doubled or dropped, files swapped or emptied, huge numbers,
extra channels, line ends exchanged). Case I of seed S is the same on every run.

Prints the number of data sets, the exit statuses of both programs (run-time errors of torvel by
message) and the first K differences; exits 1 when there is any difference, 2 on a usage error.
"""

import argparse
import difflib
import multiprocessing
import os
import random
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time
from collections import Counter
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
sys.dont_write_bytecode = True  # leave no cache in the source tree
sys.path.insert(0, str(ROOT / "python" / "tests"))
import datasets  # noqa: E402  (the project's generator, found beside its tests)

TIMEOUT = 30  # seconds; a run that takes longer is an outcome of its own, compared as such
RESULTS, CALIBRATION, TABLE = "results.dat", "calconc.dat", "out.txt"
PLOT, FLAGS = "plot.svg", "flags.txt"
ADDRESS = re.compile(rb"(address\s+)[0-9A-Fa-f]{4}:[0-9A-Fa-f]{4}")
ERROR_MESSAGE = re.compile(rb"\r\n([^\r\n]*?) in module TORVEL")
# Minimal and fixed, so that both builds see the same environment whatever the caller's is.
ENV = {"PATH": "/usr/bin:/bin", "LC_ALL": "C"}


def mask(data):
    return ADDRESS.sub(rb"\1XXXX:XXXX", data)


# --- data sets ---------------------------------------------------------------------------------

def fixture_cases():
    """(label, files) of the committed fixtures: the listed pairs, then each file both ways."""
    listed = ROOT / "src" / "check" / "testdata" / "data-sets.txt"
    pairs = []
    if listed.exists():
        for line in listed.read_text().splitlines():
            if line and not line.startswith("#"):
                # Named from the list's folder, as --summary takes them.
                results, calibration = (str(Path(os.path.normpath(listed.parent / name)).relative_to(ROOT))
                                        for name in line.split("\t"))
                pairs.append((results, calibration))
    every = sorted(str(p.relative_to(ROOT)) for folder in ("examples", "src/check/testdata")
                   for p in (ROOT / folder).iterdir() if p.is_file())
    pairs += [(name, "examples/calconc.dat") for name in every]
    pairs += [("examples/results.dat", name) for name in every]
    cases = []
    for results, calibration in dict.fromkeys(pairs):
        files = {RESULTS: (ROOT / results).read_bytes(), CALIBRATION: (ROOT / calibration).read_bytes()}
        cases.append(("fixture %s %s" % (results, calibration), files))
    return cases


def standard_commands():
    return ([RESULTS, CALIBRATION, TABLE],
            [("check-text", ["--plot", PLOT, "--flags", FLAGS, RESULTS, CALIBRATION]),
             ("check-json", ["--format=json", RESULTS, CALIBRATION])])


# torvel command lines of other shapes: (label, argv, files to add)
TORVEL_SHAPES = [
    ("no arguments", [], {}),
    ("one argument", [RESULTS], {}),
    ("two arguments", [RESULTS, CALIBRATION], {}),
    ("four arguments", [RESULTS, CALIBRATION, TABLE, "more"], {}),
    ("an empty argument", [RESULTS, "", TABLE], {}),
    ("a word that a # empties", [RESULTS, CALIBRATION, "#note"], {}),
    ("results file missing", ["missing.dat", CALIBRATION, TABLE], {}),
    ("calibration file missing", [RESULTS, "missing.dat", TABLE], {}),
    ("output is the results file", [RESULTS, CALIBRATION, RESULTS], {}),
    ("output is the calibration file", [RESULTS, CALIBRATION, CALIBRATION], {}),
    ("output is the results file in capitals", [RESULTS, CALIBRATION, "RESULTS.DAT"], {}),
    ("output is the results file behind ./", [RESULTS, CALIBRATION, ".\\" + RESULTS], {}),
    ("inputs in capitals", ["RESULTS.DAT", "CalConc.Dat", TABLE], {}),
    ("output in a missing folder", [RESULTS, CALIBRATION, "nofolder/out.txt"], {}),
    ("output is a folder", [RESULTS, CALIBRATION, "."], {}),
    ("output on the console", [RESULTS, CALIBRATION, "SCRN:"], {}),
    ("output on the console as CONS:", [RESULTS, CALIBRATION, "CONS:"], {}),
    ("results from the keyboard", ["KYBD:", CALIBRATION, TABLE], {}),
    ("output on another drive", [RESULTS, CALIBRATION, "D:out.txt"], {}),
    ("output onto a full device", [RESULTS, CALIBRATION, "/dev/full"], {}),
    ("results from the null device", ["/dev/null", CALIBRATION, TABLE], {}),
    ("output name of 140 characters", [RESULTS, CALIBRATION, "o" * 136 + ".txt"], {}),
    ("output exists with content", [RESULTS, CALIBRATION, TABLE], {TABLE: b"old table\r\n"}),
    ("inputs in a subfolder", ["sub\\" + RESULTS, "SUB/" + CALIBRATION, TABLE], "sub"),
]

# torvel-check command lines of other shapes: (label, argv, files to add)
CHECK_SHAPES = [
    ("no arguments", [], {}),
    ("one argument", [RESULTS], {}),
    ("three arguments", [RESULTS, CALIBRATION, TABLE], {}),
    ("unknown format", ["--format=xml", RESULTS, CALIBRATION], {}),
    ("fail on notes", ["--fail-on=note", RESULTS, CALIBRATION], {}),
    ("fail on errors", ["--fail-on=error", "--format=json", RESULTS, CALIBRATION], {}),
    ("results file missing", ["missing.dat", CALIBRATION], {}),
    ("files swapped", [CALIBRATION, RESULTS], {}),
    ("plot onto an input", ["--plot", "RESULTS.DAT", RESULTS, CALIBRATION], {}),
    ("flags onto an input", ["--flags", CALIBRATION, RESULTS, CALIBRATION], {}),
    ("plot in a missing folder", ["--plot", "nofolder/p.svg", RESULTS, CALIBRATION], {}),
    ("summary", ["--summary", "list.txt"],
     {"list.txt": b"%s\t%s\nmissing.dat\t%s\n%s\t%s\n" % (
         RESULTS.encode(), CALIBRATION.encode(), CALIBRATION.encode(),
         CALIBRATION.encode(), RESULTS.encode())}),
    ("summary as JSON", ["--format=json", "--summary", "list.txt"],
     {"list.txt": b"%s\t%s\n" % (RESULTS.encode(), CALIBRATION.encode())}),
    ("help", ["--help"], {}),
]


def shape_cases(files):
    """Cases of every command-line shape, on the given data set."""
    cases = []
    for label, argv, extra in TORVEL_SHAPES:
        case_files = dict(files)
        if extra == "sub":  # the inputs one folder down
            case_files = {"sub/" + name: data for name, data in files.items()}
        else:
            case_files.update(extra)
        cases.append(("torvel " + label, case_files, argv, []))
    for label, argv, extra in CHECK_SHAPES:
        case_files = dict(files)
        case_files.update(extra)
        cases.append(("torvel-check " + label, case_files, None, [("check", argv)]))
    return cases


HUGE = [b"1E39", b"-1E39", b"3.4028236E38", b"3.4028234E38", b"1D308", b"1E309", b"-1E4933",
        b"99999999999999999999", b"1E-46", b"1E-4951", b"4.9E-324", b"32768%", b"-32769%",
        b"2147483648&", b"65536", b"1E38", b"0", b"-0", b"1.1754942E-38"]
INSERTS = [b"\r", b"\n", b"\r\n", b"\t", b"\x1a", b",", b" ", b"  ", b"\x00", b";", b"#", b"\r\r\n"]
NUMBER = re.compile(rb"[-+]?[0-9]*\.?[0-9]+(?:[EeDd][-+]?[0-9]+)?[%&!#]?")


def _lines(data):
    return data.splitlines(keepends=True)


def _pick(rng):
    """One of the two files, the results file more often."""
    return 0 if rng.random() < 0.75 else 1


def mutate(rng, results, calibration):
    """The pair after one mutation, and its name."""
    pair = [results, calibration]
    which = _pick(rng)
    data = pair[which]
    kind = rng.choice(["flip", "cut", "insert", "insert", "duplicate line", "delete line", "swap",
                       "empty", "huge", "huge", "channels", "line ends", "line ends", "case"])
    if kind == "flip" and data:
        at = rng.randrange(len(data))
        byte = data[at] ^ (1 << rng.randrange(8)) if rng.random() < 0.7 else rng.randrange(256)
        data = data[:at] + bytes([byte]) + data[at + 1:]
    elif kind == "cut":
        data = data[:rng.randint(0, len(data))]
    elif kind == "insert":
        at = rng.randint(0, len(data))
        data = data[:at] + rng.choice(INSERTS) * rng.choice([1, 1, 1, 2, 5]) + data[at:]
    elif kind in ("duplicate line", "delete line"):
        lines = _lines(data)
        if lines:
            at = rng.randrange(len(lines))
            lines[at:at + 1] = [lines[at]] * (2 if kind == "duplicate line" else 0)
        data = b"".join(lines)
    elif kind == "swap":
        return calibration, results, kind
    elif kind == "empty":
        data = b""
    elif kind == "huge":
        numbers = list(NUMBER.finditer(data))
        if numbers:
            found = rng.choice(numbers)
            data = data[:found.start()] + rng.choice(HUGE) + data[found.end():]
    elif kind == "channels":
        which = 0
        data = results
        lines = _lines(data) or [b"\r\n"]
        header = lines[0].rstrip(b"\r\n")
        ending = lines[0][len(header):]
        count = header.count(b";") + 1
        add = rng.choice([1, 1, 2, 4])
        header += b"".join(b";X%d" % n for n in range(add))
        lines[0] = header + ending
        if rng.random() < 0.6:  # and records of a channel that only the added names cover
            channel = min(count + 1, 9) if rng.random() < 0.8 else rng.choice([7, 8])
            for n in range(rng.randint(1, 4)):
                kind_number = 1 if n % 2 == 0 else 2
                lines.append(b"7,1,%d,1,0.0,1.0,2.5,%d.5,0.01,%d,%d,1,0,0,21.5,1000.5\r\n"
                             % (channel, 10 + n, kind_number, 100 + 60 * n))
        data = b"".join(lines)
    elif kind == "line ends":
        form = rng.randrange(4)
        if form == 0:
            data = data.replace(b"\r\n", b"\n")
        elif form == 1:
            data = data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")
        elif form == 2:
            data = data.replace(b"\r\n", b"\r")
        else:  # only one line end changed
            ends = [m.start() for m in re.finditer(rb"\r\n", data)]
            if ends:
                at = rng.choice(ends)
                data = data[:at] + data[at + 1:]
    elif kind == "case":
        data = data.swapcase() if rng.random() < 0.5 else data.lower()
    pair[which] = data
    return pair[0], pair[1], kind


class Cases:
    """Every case by its index: the fixtures and the shapes first, then the generated ones."""

    def __init__(self, seed, count):
        self.seed = seed
        self.count = count
        self.fixed = []
        fixtures = fixture_cases()
        for label, files in fixtures:
            self.fixed.append((label, files, *standard_commands()))
        example = fixtures[0][1] if fixtures else dict(zip((RESULTS, CALIBRATION), datasets.data_set(0)))
        self.fixed += shape_cases(example)
        faulty = dict(zip((RESULTS, CALIBRATION), datasets.data_set(3)))  # a data set of seed 3
        self.fixed += [(label + " (generated data set)", files, argv, checks)
                       for label, files, argv, checks in shape_cases(faulty)]
        self.fixture_files = [files for _, files in fixtures]
        # One line longer than the readers keep: the only case of tens of MiB.
        long_line = {RESULTS: b"CO2\r\n" + b"x" * (64 * 1024 * 1024 + 1) + b"\r\n",
                     CALIBRATION: b"CO2 400\r\n"}
        self.fixed.append(("a second line of 64 MiB and one byte", long_line, *standard_commands()))

    def __len__(self):
        return len(self.fixed) + self.count

    def case(self, index):
        """(label, files, torvel argv or None, [(name, torvel-check argv)])."""
        if index < len(self.fixed):
            return self.fixed[index]
        rng = random.Random("%s/%d" % (self.seed, index - len(self.fixed)))
        if self.fixture_files and rng.random() < 0.1:
            chosen = rng.randrange(len(self.fixture_files))
            files = self.fixture_files[chosen]
            results, calibration = files[RESULTS], files[CALIBRATION]
            label = "fixture %d" % chosen
        else:
            generator_seed = rng.randrange(1 << 32)
            results, calibration = datasets.data_set(generator_seed)
            label = "datasets.data_set(%d)" % generator_seed
        mutations = 0 if rng.random() < 0.3 else rng.choice([1, 1, 1, 2, 3])
        for _ in range(mutations):
            results, calibration, kind = mutate(rng, results, calibration)
            label += ", " + kind
        files = {RESULTS: results, CALIBRATION: calibration}
        argv, checks = standard_commands()
        if rng.random() < 0.04:  # now and then a torvel command line of another shape
            shape_label, argv, extra = rng.choice(TORVEL_SHAPES[5:-1])
            files.update(extra)
            label += ", torvel " + shape_label
        return label, files, argv, checks


# --- running -----------------------------------------------------------------------------------

def run_in_fresh_dir(base, binary, argv, files):
    """(status, stdout, stderr, {file: bytes}) of one run in a new directory holding `files`."""
    work = tempfile.mkdtemp(dir=base)
    try:
        for name, data in files.items():
            path = os.path.join(work, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(data)
        try:
            done = subprocess.run([binary] + argv, cwd=work, stdin=subprocess.DEVNULL,
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=ENV,
                                  timeout=TIMEOUT)
            status, out, err = done.returncode, done.stdout, done.stderr
        except subprocess.TimeoutExpired as e:
            status, out, err = "timeout", e.stdout or b"", e.stderr or b""
        after = {}
        for folder, dirs, names in os.walk(work):
            for name in dirs:
                after[os.path.relpath(os.path.join(folder, name), work) + "/"] = b"(folder)"
            for name in names:
                path = os.path.join(folder, name)
                key = os.path.relpath(path, work)
                if os.path.islink(path):
                    after[key] = b"(link to) " + os.readlink(path).encode()
                else:
                    with open(path, "rb") as f:
                        after[key] = mask(f.read())
        return status, mask(out), mask(err), after
    finally:
        shutil.rmtree(work, ignore_errors=True)


def short_diff(old, new, limit=14):
    """A few lines that show how two byte strings differ."""
    at = next((i for i, (a, b) in enumerate(zip(old, new)) if a != b), min(len(old), len(new)))
    lines = ["    %d bytes against %d; first difference at byte %d: %r against %r"
             % (len(old), len(new), at, old[max(0, at - 20):at + 20], new[max(0, at - 20):at + 20])]
    diff = difflib.unified_diff([repr(x)[2:-1] for x in _lines(old)],
                                [repr(x)[2:-1] for x in _lines(new)],
                                "old", "new", n=1, lineterm="")
    for number, line in enumerate(diff):
        if number == limit:
            lines.append("    ...")
            break
        lines.append("    " + line[:200])
    return "\n".join(lines)


def compare(run, old, new):
    """The differences between two outcomes of one run, as text."""
    found = []
    if old[0] != new[0]:
        found.append("%s: exit status %s against %s" % (run, old[0], new[0]))
    for part, a, b in (("standard output", old[1], new[1]), ("standard error", old[2], new[2])):
        if a != b:
            found.append("%s: %s differs\n%s" % (run, part, short_diff(a, b)))
    for name in sorted(set(old[3]) | set(new[3])):
        a, b = old[3].get(name), new[3].get(name)
        if a is None or b is None:
            found.append("%s: file %s %s" % (run, name, "only in new" if a is None else "only in old"))
        elif a != b:
            found.append("%s: file %s differs\n%s" % (run, name, short_diff(a, b)))
    return found


def torvel_class(outcome):
    """The exit status of a torvel run, with the message of a run-time error."""
    status = outcome[0]
    if status == 1:
        message = ERROR_MESSAGE.search(outcome[1] + outcome[2])
        return "1 " + (message.group(1).decode("latin-1") if message else "(no report)")
    return str(status)


def run_case(job):
    """Worker: one case run by both builds; (index, label, statuses, differences)."""
    index, cases, builds, base = job
    label, files, argv, checks = cases.case(index)
    statuses = {}
    differences = []
    runs = ([("torvel", builds["old"][0], builds["new"][0], argv)] if argv is not None else [])
    runs += [(name, builds["old"][1], builds["new"][1], check_argv) for name, check_argv in checks]
    for name, old_binary, new_binary, run_argv in runs:
        old = run_in_fresh_dir(base, old_binary, run_argv, files)
        new = run_in_fresh_dir(base, new_binary, run_argv, files)
        differences += compare(name, old, new)
        statuses[name] = torvel_class(old) if name == "torvel" else str(old[0])
    return index, label, statuses, differences


_cases = None


def _init_worker(seed, count):
    global _cases
    _cases = Cases(seed, count)


def _run_indexed(job):
    index, builds, base = job
    return run_case((index, _cases, builds, base))


def keep_case(keep, index, cases, differences):
    label, files, argv, checks = cases.case(index)
    folder = Path(keep) / ("case-%06d" % index)
    folder.mkdir(parents=True, exist_ok=True)
    for name, data in files.items():
        (folder / name).parent.mkdir(parents=True, exist_ok=True)
        (folder / name).write_bytes(data)
    commands = ["# %s" % label]
    if argv is not None:
        commands.append(shlex.join(["torvel"] + argv))
    commands += [shlex.join(["torvel-check"] + check_argv) for _, check_argv in checks]
    (folder / "commands.txt").write_text("\n".join(commands) + "\n")
    (folder / "differences.txt").write_text("\n".join(differences) + "\n")


# --- command line ------------------------------------------------------------------------------

def find_binaries(folder, torvel, check):
    folder = Path(folder) if folder else None
    if torvel is None and folder:
        torvel = folder / "torvel"
    if check is None and folder:
        check = next((p for p in (folder / "torvel-check", folder / "src" / "check" / "torvel-check")
                      if p.exists()), folder / "torvel-check")
    for path in (torvel, check):
        if path is None or not os.access(path, os.X_OK) or not Path(path).is_file():
            sys.exit("compare_builds.py: no executable %s" % path)
    return str(Path(torvel).resolve()), str(Path(check).resolve())


def main():
    parser = argparse.ArgumentParser(description="Compare two builds of torvel and torvel-check.")
    parser.add_argument("old", nargs="?", help="folder of the old build's binaries")
    parser.add_argument("new", nargs="?", help="folder of the new build's binaries")
    parser.add_argument("--old-torvel"), parser.add_argument("--old-check")
    parser.add_argument("--new-torvel"), parser.add_argument("--new-check")
    parser.add_argument("--count", type=int, default=5000, help="generated data sets (5000)")
    parser.add_argument("--seed", default="1", help="seed of the generated data sets (1)")
    parser.add_argument("--jobs", type=int, default=min(6, os.cpu_count() or 1),
                        help="worker processes, at most 6")
    parser.add_argument("--keep", help="save each differing case into a folder of DIR")
    parser.add_argument("--show", type=int, default=5, help="differences shown in detail (5)")
    parser.add_argument("--case", type=int, help="run only the case of this index")
    args = parser.parse_args()
    if args.count < 0 or not 1 <= args.jobs <= 6:
        parser.error("--count must be 0 or more and --jobs 1 to 6")
    cases = Cases(args.seed, args.count)
    if args.case is not None and not 0 <= args.case < len(cases):
        parser.error("--case must be below %d, the number of cases" % len(cases))
    builds = {"old": find_binaries(args.old, args.old_torvel, args.old_check),
              "new": find_binaries(args.new, args.new_torvel, args.new_check)}

    indices = [args.case] if args.case is not None else range(len(cases))
    start = time.monotonic()
    base = tempfile.mkdtemp(prefix="compare-builds-")
    torvel_statuses, check_statuses, json_statuses, shape_statuses = (Counter() for _ in range(4))
    differing = []
    try:
        with multiprocessing.Pool(args.jobs, _init_worker, (args.seed, args.count)) as pool:
            jobs = [(index, builds, base) for index in indices]
            for index, label, statuses, differences in pool.imap_unordered(_run_indexed, jobs, 16):
                if "torvel" in statuses:
                    torvel_statuses[statuses["torvel"]] += 1
                if "check-text" in statuses:
                    check_statuses[statuses["check-text"]] += 1
                if "check-json" in statuses:
                    json_statuses[statuses["check-json"]] += 1
                if "check" in statuses:
                    shape_statuses[statuses["check"]] += 1
                if differences:
                    differing.append((index, label, differences))
                    if args.keep:
                        keep_case(args.keep, index, cases, differences)
    finally:
        shutil.rmtree(base, ignore_errors=True)
    elapsed = time.monotonic() - start

    print("old: %s, %s" % builds["old"])
    print("new: %s, %s" % builds["new"])
    fixed = sum(1 for index in indices if index < len(cases.fixed))
    print("%d data sets (%d fixtures and command-line shapes, %d generated with seed %s) in %.1f s"
          % (len(indices), fixed, len(indices) - fixed, args.seed, elapsed))
    print("torvel exit status (old build), %d runs:" % sum(torvel_statuses.values()))
    for status, number in sorted(torvel_statuses.items(), key=lambda item: (item[0][0], -item[1])):
        print("  %6d  %s" % (number, status))
    for title, counter in (("torvel-check exit status (old build, text report)", check_statuses),
                           ("torvel-check exit status (old build, JSON report)", json_statuses),
                           ("torvel-check of other command lines", shape_statuses)):
        print("%s: %s" % (title, ", ".join("%s: %d" % item for item in sorted(counter.items()))))
    if not differing:
        print("no differences")
        return 0
    differing.sort()
    print("%d data sets differ" % len(differing))
    for index, label, differences in differing[:args.show]:
        print("\ncase %d (%s):" % (index, label))
        for difference in differences:
            print("  " + difference)
    if args.keep:
        print("\ndiffering cases saved in %s (--case INDEX runs one again)" % args.keep)
    return 1


if __name__ == "__main__":
    sys.exit(main())
