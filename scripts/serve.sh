#!/usr/bin/env bash
# Serves the built front end on 127.0.0.1 for use in a plain browser.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
(cd "$root/frontend" && npm run build)
cd "$root/frontend" && exec npx vite preview --host 127.0.0.1 --port "${PORT:-4173}" --strictPort
