#!/bin/sh
# Renders torvel-check plots to PNG in headless Chromium, to look at them as a browser shows
# them: every SVG given, each to a PNG beside it (or into OUTDIR with -o OUTDIR); or, with
# --data-sets, the plot of every data set of src/check/testdata/data-sets.txt, drawn by the
# torvel-check given, as SVG and PNG into OUTDIR.
#   src/check/plot_pngs.sh [-o OUTDIR] FILE.svg...
#   src/check/plot_pngs.sh --data-sets TORVEL_CHECK OUTDIR
# Chromium is found on PATH (chromium, chromium-browser or google-chrome), or given as CHROMIUM.
set -eu
if [ "${1:-}" = "--data-sets" ]; then
    [ $# -eq 3 ] || { echo "usage: $0 --data-sets TORVEL_CHECK OUTDIR" >&2; exit 2; }
    check=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
    mkdir -p "$3"
    out=$(cd "$3" && pwd)
    script=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")
    cd "$(dirname "$0")/testdata"  # the list names its data sets from its own folder
    svgs=""
    while IFS=$(printf '\t') read -r results calibration; do
        case "$results" in '#'* | '') continue ;; esac
        name=$(basename "${results%.*}")-$(basename "${calibration%.*}")
        # A data set that torvel stops on has no plot.
        if "$check" --plot "$out/$name.svg" "$results" "$calibration" >/dev/null 2>&1 ||
            [ -e "$out/$name.svg" ]; then
            svgs="$svgs $out/$name.svg"
        fi
    done < data-sets.txt
    # shellcheck disable=SC2086
    exec "$script" $svgs
fi
outdir=""
if [ "${1:-}" = "-o" ]; then
    outdir=$2
    shift 2
    mkdir -p "$outdir"
fi
[ $# -gt 0 ] || { echo "usage: $0 [-o OUTDIR] FILE.svg..." >&2; exit 2; }
browser=${CHROMIUM:-}
if [ -z "$browser" ]; then
    for name in chromium chromium-browser google-chrome; do
        if command -v "$name" >/dev/null 2>&1; then
            browser=$name
            break
        fi
    done
fi
[ -n "$browser" ] || { echo "$0: no Chromium found; set CHROMIUM" >&2; exit 2; }
# Chromium will not start as root without its sandbox off; nobody else needs that.
sandbox=""
[ "$(id -u)" = 0 ] && sandbox=--no-sandbox
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
for svg in "$@"; do
    width=$(sed -n 's/.*<svg [^>]* width="\([0-9.]*\)".*/\1/p' "$svg" | head -n 1)
    height=$(sed -n 's/.*<svg [^>]* height="\([0-9.]*\)".*/\1/p' "$svg" | head -n 1)
    [ -n "$width" ] && [ -n "$height" ] || { echo "$0: $svg holds no sized <svg>" >&2; exit 1; }
    png=${svg%.svg}.png
    [ -n "$outdir" ] && png=$outdir/$(basename "$png")
    absolute=$(cd "$(dirname "$svg")" && pwd)/$(basename "$svg")
    "$browser" --headless --disable-gpu --disable-quic --no-first-run \
        --disable-background-networking --disable-component-update --disable-sync \
        --user-data-dir="$profile" $sandbox --hide-scrollbars --force-device-scale-factor=2 \
        --window-size="${width%.*},${height%.*}" --screenshot="$(cd "$(dirname "$png")" && pwd)/$(basename "$png")" \
        "file://$absolute" >/dev/null 2>&1
    echo "$png"
done
