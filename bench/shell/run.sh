#!/usr/bin/env bash
# Shell benchmarks: start-up, memory, size, embedded bytes, command round trips; then the real
# window against headless Chromium over a scripted shop day (day.mjs); then the real window's
# first screen with the drawing path the shell chose for this machine next to WebKit's GPU
# path (first_screen.mjs); last, typing and clicking on the sales screen against a plain
# WebKitGTK page's key (typing.mjs, 20 runs).
# Optional argument: number of runs (default 3).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
[[ -x $root/build/velkaro-test ]] || "$root/scripts/build.sh" test
node "$root/bench/shell/bench.mjs" "${1:-3}"
echo
node "$root/bench/shell/day.mjs" "${1:-3}"
echo
node "$root/bench/shell/first_screen.mjs" "${1:-3}" as-built gpu-path:WEBKIT_SKIA_ENABLE_CPU_RENDERING=0
echo
exec node "$root/bench/shell/typing.mjs" 20
