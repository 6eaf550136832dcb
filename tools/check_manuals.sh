#!/bin/sh
# Renders both manuals as man and groff show them and checks that they render without warnings
# and that a few cells of their tables stand in columns, not run together.
set -eu
cd "$(dirname "$0")/../doc"
status=0
expect() {  # what, pattern, rendered text
    if ! printf '%s\n' "$3" | grep -Eq -- "$2"; then
        echo "$1: no line matches '$2'"
        status=1
    fi
}
for page in torvel.1 torvel-check.1; do
    warnings=$(groff -man -t -ww -z "$page" 2>&1)
    if [ -n "$warnings" ]; then
        echo "$page: $warnings"
        status=1
    fi
done
renderings="groff"
command -v man >/dev/null && renderings="$renderings man"
for how in $renderings; do
    if [ "$how" = man ]; then
        page=$(MANWIDTH=100 man -l torvel.1 2>/dev/null | col -bx)
        check=$(MANWIDTH=100 man -l torvel-check.1 2>/dev/null | col -bx)
    else
        page=$(groff -man -t -Tutf8 -P-cbou torvel.1 2>/dev/null)
        check=$(groff -man -t -Tutf8 -P-cbou torvel-check.1 2>/dev/null)
    fi
    expect "torvel.1 ($how)" '^ +realtimeTSECS +realtimeCO2 +realtimeCH4$' "$page"
    expect "torvel.1 ($how)" '^ +3630 +440 +0$' "$page"
    expect "torvel.1 ($how)" '^ +10 +record type: 1 reference, 2 sample$' "$page"
    expect "torvel-check.1 ($how)" '^ +3 +torvel would stop with a run-time error\.$' "$check"
done
exit $status
