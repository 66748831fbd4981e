#!/usr/bin/env bash
# Reliability figures of the real executable under hostile input: a long seeded fuzz pass
# (RELIABILITY_CALLS_PER_COMMAND argument objects per command, 300 by default) and raw
# bodies of every kind, peak memory under 10,000 wrong-key requests and under bodies at the
# 64 MiB limit, RELIABILITY_ROUNDS (3000) race rounds with a folder swapped for a link, and
# RELIABILITY_DESTROY_RUNS (200) runs whose window another X client destroys while the page
# draws, on a display without a window manager: how many end with status 0.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
[[ -x $root/build/velkaro-test ]] || "$root/scripts/build.sh" test
cd "$root/e2e"
exec npx vitest run --config vitest.reliability.config.ts --reporter=default
