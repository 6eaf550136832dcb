#!/bin/sh
# Renders torvel-check plots to PNG in headless Chromium, to look at them as a browser shows
# them: every SVG given, each to a PNG beside it (or into OUTDIR with -o OUTDIR).
#   src/check/plot_pngs.sh [-o OUTDIR] FILE.svg...
# Chromium is found on PATH (chromium, chromium-browser or google-chrome), or given as CHROMIUM.
set -eu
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
