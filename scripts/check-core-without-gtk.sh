#!/usr/bin/env bash
# Checks that the shell's core (src/ outside src/gtk_backend/, main.cpp included) names no
# GTK, GLib, WebKit or libsoup header, that only main.cpp (which picks the backend) names a
# header of the GTK backend, and that the build compiled each of the core's translation units
# without any toolkit include path (read from the build's compile_commands.json).
#   check-core-without-gtk.sh [build folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
cd "$root"

mapfile -t files < <(find src -path src/gtk_backend -prune -o \
  \( -name '*.cpp' -o -name '*.hpp' \) -print | sort)
if grep -nE '#\s*include\s*[<"](gtk|gdk|glib|gio|gobject|webkit2?|jsc|JavaScriptCore|libsoup)[/.-]' \
  "${files[@]}"; then
  echo "the core names a toolkit header (above)" >&2
  exit 1
fi
mapfile -t library_files < <(printf '%s\n' "${files[@]}" | grep -vx src/main.cpp)
if grep -nE '#\s*include\s*[<"]gtk_backend/' "${library_files[@]}"; then
  echo "the core names a header of the GTK backend (above)" >&2
  exit 1
fi

toolkit_paths=$(pkg-config --cflags-only-I gtk+-3.0 webkit2gtk-4.1 gio-unix-2.0 libsoup-3.0 |
  tr ' ' '\n' | sed -n 's/^-I//p' | sort -u)
ROOT="$root" BUILD="$build" TOOLKIT_PATHS="$toolkit_paths" node --input-type=module -e '
  import { readFileSync } from "node:fs";
  import { relative } from "node:path";
  const root = process.env.ROOT, build = process.env.BUILD;
  const toolkit = process.env.TOOLKIT_PATHS.split("\n").filter(Boolean);
  const commands = JSON.parse(readFileSync(`${build}/compile_commands.json`, "utf8"));
  const inCore = (file) => {
    const inSource = relative(`${root}/src`, file);
    if (!inSource.startsWith("..")) return !inSource.startsWith("gtk_backend/");
    return !relative(`${build}/src/generated`, file).startsWith("..");
  };
  const core = commands.filter((entry) => inCore(entry.file));
  const tainted = core.filter((entry) => toolkit.some((path) => entry.command.includes(path)));
  for (const entry of tainted) console.error(`built with a toolkit include path: ${entry.file}`);
  if (core.length === 0) { console.error("no core translation unit in the build"); process.exit(1); }
  if (tainted.length > 0) process.exit(1);
  console.log(`the core: ${new Set(core.map((e) => e.file)).size} translation units built without the toolkit include paths`);
'
