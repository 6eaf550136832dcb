#!/bin/sh
# Fails when a library holds mutable data of static extent: any object in a .data or .bss section
# other than the compiler's own references and the terminal state that the key prompt's signal
# handler must reach. Constant tables live in read-only sections and pass.
set -eu
objdump=${OBJDUMP:-objdump}
found=$(for library in "$@"; do "$objdump" -t "$library"; done |
    awk '$3 == "O" && $4 ~ /^\.(data|bss)/ && $4 !~ /^\.data\.rel\.ro/ { print $NF }' |
    grep -v -e '^DW\.ref\.' -e 'savedTerminal' -e 'terminalChanged' || true)
if [ -n "$found" ]; then
    echo "mutable data of static extent:"
    echo "$found"
    exit 1
fi
