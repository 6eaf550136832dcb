#!/usr/bin/env python3
"""Validates torvel-check's JSON against docs/torvel-check.schema.json:
    python3 src/check/validate_json.py TORVEL_CHECK SOURCE_DIR

Runs TORVEL_CHECK --format=json on every data set of src/check/testdata/data-sets.txt, on files
that torvel cannot open, and --summary on the whole list, from SOURCE_DIR; every document must
validate against the schema, its status must be the exit status and its counts those of its
findings. The finding codes and cell flags of the schema must be the ones the manual lists.
Exits with 77 (a skipped test) when python3-jsonschema is missing.
"""

import json
import os
import re
import subprocess
import sys

try:
    import jsonschema
except ImportError:
    print("skipped: no jsonschema for this python (Debian: python3-jsonschema)")
    sys.exit(77)


def run(check, arguments, cwd):
    result = subprocess.run([check, "--format=json", *arguments], cwd=cwd,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    return json.loads(result.stdout.decode("utf-8")), result.returncode


def manual_codes(manual, section):
    """The names that the manual's section lists, one '.B name' a '.TP'."""
    text = open(manual, encoding="utf-8").read()
    part = text.split(".SH " + section, 1)[1].split("\n.SH ", 1)[0]
    return set(re.findall(r"^\.TP\n\.B ([a-z-]+)", part, re.M))


def main(check, source):
    schema = json.load(open(os.path.join(source, "docs", "torvel-check.schema.json")))
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    failures = []

    def check_document(what, document, status):
        for error in validator.iter_errors(document):
            failures.append(f"{what}: {error.message} at {list(error.absolute_path)}")
        if document.get("status") != status:
            failures.append(f"{what}: status {document.get('status')}, exit status {status}")
        if "findings" in document:
            counts = {grade: 0 for grade in ("error", "warning", "note")}
            for finding in document["findings"]:
                counts[finding["grade"]] += 1
            if counts != document["counts"]:
                failures.append(f"{what}: counts {document['counts']}, findings {counts}")

    data_sets = os.path.join(source, "src", "check", "testdata", "data-sets.txt")
    seen = set()
    listed = [line for line in open(data_sets, encoding="utf-8").read().splitlines()
              if line and not line.startswith("#")]
    for line in listed:
        # Named from the list's folder, as --summary takes them; run here from the source tree.
        results, calibration = (os.path.normpath(os.path.join("src", "check", "testdata", name))
                                for name in line.split("\t"))
        document, status = run(check, [results, calibration], source)
        check_document(line, document, status)
        seen.update(f["code"] for f in document["findings"])
    for names in (["missing.dat", "examples/calconc.dat"], ["examples/results.dat", "a+b.dat"],
                  ["run.1.dat", "examples/calconc.dat"]):
        document, status = run(check, names, source)
        check_document(" ".join(names), document, status)
        seen.update(f["code"] for f in document["findings"])
    document, status = run(check, ["--summary", data_sets], source)
    check_document("--summary", document, status)
    if len(document["data_sets"]) != len(listed):
        failures.append(f"--summary: {len(document['data_sets'])} data sets of {len(listed)}")

    finding = schema["$defs"]["finding"]["properties"]["code"]["enum"]
    flags = schema["$defs"]["flag"]["enum"]
    manual = os.path.join(source, "doc", "torvel-check.1")
    if set(finding) != manual_codes(manual, "FINDINGS"):
        failures.append(f"finding codes of the schema and the manual differ: "
                        f"{sorted(set(finding) ^ manual_codes(manual, 'FINDINGS'))}")
    if set(flags) != manual_codes(manual, "FLAGS FILE"):
        failures.append(f"flags of the schema and the manual differ: "
                        f"{sorted(set(flags) ^ manual_codes(manual, 'FLAGS FILE'))}")
    tolerances = schema["$defs"]["settings"]["properties"]["tolerances"]["required"]
    text = open(manual, encoding="utf-8").read()
    part = text.split(".SH TOLERANCES", 1)[1].split("\n.SH ", 1)[0]
    named = set(re.findall(r"\b([a-z]+(?:_[a-z]+)+)\b", " ".join(re.findall(r"^\.TP\n(.*)$", part, re.M))))
    if set(tolerances) != named:
        failures.append(f"tolerances of the schema and the manual differ: "
                        f"{sorted(set(tolerances) ^ named)}")
    # Every warning and note of the manual can be left out, and no error.
    errors = manual_codes(manual, "FINDINGS") & {"cannot-open", "bad-file-name", "stops-in-header",
                                                 "stops-in-record", "stops-in-entry",
                                                 "stops-computing"}
    for code in sorted(manual_codes(manual, "FINDINGS")):
        result = subprocess.run([check, "--ignore=" + code, "examples/results.dat",
                                 "examples/calconc.dat"], cwd=source,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if (result.returncode == 2) != (code in errors):
            failures.append(f"--ignore={code} gives status {result.returncode}")
    unknown = seen - set(finding)
    if unknown:
        failures.append(f"codes that the schema does not list: {sorted(unknown)}")

    for failure in failures:
        print(failure)
    print(f"{'failed' if failures else 'passed'}: {len(seen)} kinds of finding seen")
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[1].strip(), file=sys.stderr)
        sys.exit(2)
    sys.exit(main(sys.argv[1], sys.argv[2]))
