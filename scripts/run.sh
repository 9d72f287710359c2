#!/usr/bin/env bash
# Installs what is missing, builds Zelto and starts its window in a folder
# that holds the help page, so that Help > Help Topics finds it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
"$root/scripts/build.sh" release -DZELTO_BUILD_TESTS=OFF
mkdir -p "$root/build/run"
cp "$root/resources/zeltohelp.html" "$root/build/run/"
cd "$root/build/run"
exec "$root/build/release/app/zelto" "$@"
