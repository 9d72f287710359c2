#!/usr/bin/env bash
# Installs what is missing, builds Zelto and starts its window in the
# current folder; Help finds the build's copy of the help page.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
"$root/scripts/build.sh" release -DZELTO_BUILD_TESTS=OFF
exec "$root/build/release/app/zelto" "$@"
