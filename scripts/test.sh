#!/usr/bin/env bash
# Installs what is missing, builds everything, and runs every test tier:
# C++ unit tests, front-end unit tests, browser end-to-end, desktop end-to-end.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

"$root/scripts/install-deps.sh"

step() { printf '\n=== %s ===\n' "$*"; }

step "Lint, formatting, import boundaries and type checks"
# The end-to-end tests and the benchmarks have no lint tools of their own: they use the front
# end's, with its rules (their eslint configurations extend the front end's).
tools="$root/frontend/node_modules/.bin"
for dir in frontend e2e bench; do
  (cd "$dir" && "$tools/eslint" . && "$tools/prettier" --check . && "$tools/tsc" --noEmit -p tsconfig.json)
done
(cd frontend && "$tools/depcruise" --config .dependency-cruiser.js .)
find src tests tools config e2e bench -name node_modules -prune -o -type f \
  \( -name '*.c' -o -name '*.cpp' -o -name '*.h' -o -name '*.hpp' -o -name '*.in' \) -print0 |
  xargs -0 clang-format --dry-run --Werror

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
