#!/usr/bin/env bash
# Installs what is missing, builds, and starts VELKARO.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" product
if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
  echo "Aucun affichage graphique (DISPLAY) : la fenêtre de VELKARO ne peut pas s'ouvrir." >&2
  echo "Pour utiliser l'interface dans un navigateur : ./scripts/serve.sh" >&2
  exit 1
fi
exec "$root/build/velkaro"
