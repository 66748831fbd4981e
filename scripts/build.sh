#!/usr/bin/env bash
# Configures and builds the front end and the shell into build/.
# "test" also builds the test variant of the executable used by the desktop end-to-end tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:-product}
opts=(-DCMAKE_BUILD_TYPE=Release)
[[ $mode == test ]] && opts+=(-DVELKARO_BUILD_TESTS=ON)
cmake -S "$root" -B "$root/build" -G Ninja "${opts[@]}" >/dev/null
cmake --build "$root/build" -j "$(nproc)"
