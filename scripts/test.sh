#!/usr/bin/env bash
# Installs what is missing, builds everything, and runs every test tier:
# C++ unit tests, front-end unit tests, browser end-to-end, desktop end-to-end.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

"$root/scripts/install-deps.sh"

step() { printf '\n=== %s ===\n' "$*"; }

step "Front end: lint, import boundaries and type check"
(cd frontend && npx eslint . && npx depcruise --config .dependency-cruiser.js . && npx tsc --noEmit -p tsconfig.json)

step "Build (front end, shell, C++ tests)"
"$root/scripts/build.sh" test

reports="$root/build/test-reports"
mkdir -p "$reports"

step "C++ unit tests"
ctest --test-dir build --output-on-failure -j "$(nproc)" --output-junit "$reports/ctest.xml"

step "Front-end unit and integration tests"
(cd frontend && npx vitest run --reporter=default --reporter=json --outputFile.json="$reports/frontend.json")

step "End-to-end tests (Chromium, then the desktop executable under Xvfb)"
(cd e2e && npx vitest run --reporter=default --reporter=json --outputFile.json="$reports/e2e.json")

step "Summary"
node "$root/scripts/summarize-tests.mjs" "$reports"
