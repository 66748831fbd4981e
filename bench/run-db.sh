#!/usr/bin/env bash
# Database benchmarks: generates a three-year shop in Chromium's IndexedDB and prints the
# time to open it at schema version 6 (all upgrade steps) and once current.
# Optional argument: scale (1 = about 300,000 sales and 900,000 sale lines).
# BENCH_REUSE=1 reuses the version-6 shop of an earlier run (same scale and BENCH_PORT).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[[ -f $root/frontend/dist/index.html ]] || (cd "$root/frontend" && npm run build)
exec node "$root/bench/shop/openDatabase.mjs" "${1:-1}"
