#!/usr/bin/env bash
# Shell benchmarks: start-up, memory, size, embedded bytes, command round trips; then the real
# window against headless Chromium over a scripted shop day (day.mjs).
# Optional argument: number of runs (default 3).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
[[ -x $root/build/velkaro-test ]] || "$root/scripts/build.sh" test
node "$root/bench/shell/bench.mjs" "${1:-3}"
echo
exec node "$root/bench/shell/day.mjs" "${1:-3}"
