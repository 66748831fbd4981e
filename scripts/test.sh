#!/usr/bin/env bash
# Installs what is missing, builds everything, and runs every test tier:
# C++ unit tests, front-end unit tests, browser end-to-end, desktop end-to-end.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

"$root/scripts/install-deps.sh"

step() { printf '\n=== %s ===\n' "$*"; }

step "Front end: lint and type check"
(cd frontend && npx eslint . && npx tsc --noEmit -p tsconfig.json)

step "Build (front end, shell, C++ tests)"
"$root/scripts/build.sh" test

step "C++ unit tests"
ctest --test-dir build --output-on-failure -j "$(nproc)"

step "Front-end unit and integration tests"
(cd frontend && npx vitest run)

step "End-to-end tests (Chromium, then the desktop executable under Xvfb)"
(cd e2e && npx vitest run)
