#!/bin/sh
# The docs show error addresses as XXXX:XXXX, since an address names a place in the program and
# moves between versions; a real one shown there would soon be wrong.
cd "$(dirname "$0")/.."
if grep -nE 'address [0-9A-F]{4}:[0-9A-F]{4}' README.md doc/*.1 docs/*.txt; then
    echo "an error address in the docs: show it as XXXX:XXXX"
    exit 1
fi
