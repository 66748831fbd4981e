#!/usr/bin/env bash
# Installs what building, running and testing need: Debian packages first, then the
# npm packages of the front end and of the end-to-end tests from their lock files.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

packages=(
  build-essential cmake pkg-config ninja-build clang-format
  libgtk-3-dev libwebkit2gtk-4.1-dev libbrotli-dev brotli nlohmann-json3-dev
  libgtest-dev googletest
  nodejs npm
  chromium xvfb xauth xdotool x11-utils libxtst-dev webkit2gtk-driver poppler-utils openbox imagemagick
  fonts-dejavu-core
)
missing=()
for p in "${packages[@]}"; do
  # A node from elsewhere (newer than Debian's) counts as installed.
  if [[ $p == nodejs || $p == npm ]] && command -v "${p/nodejs/node}" >/dev/null 2>&1; then continue; fi
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installation des paquets Debian : ${missing[*]}"
  if [[ $(id -u) -ne 0 ]]; then SUDO=sudo; else SUDO=; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi

node_major=$(node -p 'process.versions.node.split(".")[0]')
if ((node_major < 20)); then
  echo "Node.js 20 ou plus récent est nécessaire (trouvé $(node --version))." >&2
  exit 1
fi

for dir in frontend e2e; do
  stamp="$root/$dir/node_modules/.installed-lock"
  if [[ ! -f $stamp ]] || ! cmp -s "$root/$dir/package-lock.json" "$stamp"; then
    (cd "$root/$dir" && npm ci --no-audit --no-fund --loglevel=error)
    cp "$root/$dir/package-lock.json" "$stamp"
  fi
done
