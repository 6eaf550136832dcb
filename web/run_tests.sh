#!/usr/bin/env bash
# Builds the page with Emscripten (build-web/torvel.html) and the native torvel it is compared with
# (build-web-native), installs the browser driver from npm, and runs the browser tests in headless
# Chromium. Needs emscripten, chromium and Node.js 20; .ci/run installs them when missing.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc 2>/dev/null || echo 2)
# Debian's Emscripten runs its JavaScript optimiser with the system's Node.js modules.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
# playwright-core downloads nothing; this keeps any other Playwright package from fetching a browser.
export PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1

emcmake cmake -S . -B build-web -DTORVEL_WERROR=ON
cmake --build build-web -j"$jobs"
cmake -S . -B build-web-native -DTORVEL_TESTS=OFF -DTORVEL_WERROR=ON
cmake --build build-web-native -j"$jobs" --target torvel

(cd web && npm ci --no-audit --no-fund)
cd web
TORVEL_PAGE=../build-web/torvel.html TORVEL_NATIVE=../build-web-native/torvel \
    node --test test/page.test.mjs
