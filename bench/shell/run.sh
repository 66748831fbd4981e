#!/usr/bin/env bash
# Shell benchmark: start-up, memory, size, embedded bytes, command round trips.
# Optional argument: number of runs (default 3).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
[[ -x $root/build/velkaro-test ]] || "$root/scripts/build.sh" test
exec node "$root/bench/shell/bench.mjs" "${1:-3}"
