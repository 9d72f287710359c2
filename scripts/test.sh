#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and
# runs every test headless; then the engine tests once more under
# AddressSanitizer and UndefinedBehaviorSanitizer, a short fuzzing run, and
# the engine tests built for Windows under Wine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
export QT_QPA_PLATFORM=offscreen

"$root/scripts/deps.sh"

echo "== Build and test"
"$root/scripts/build.sh" test -DZELTO_WARNINGS_AS_ERRORS=ON -DZELTO_BUILD_BENCH=ON
ctest --test-dir "$root/build/test" --output-on-failure -j "$jobs"

echo "== Engine and converter tests under AddressSanitizer and UndefinedBehaviorSanitizer"
"$root/scripts/build.sh" sanitize -DZELTO_WARNINGS_AS_ERRORS=ON -DZELTO_BUILD_GUI=OFF -DZELTO_SANITIZE=ON
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$root/build/sanitize" --output-on-failure -j "$jobs"

echo "== Fuzz the tape reader and the number parser, 30 s each"
"$root/scripts/fuzz.sh" 30

echo "== The engine and zeltoconv built for Windows, their tests under Wine"
"$root/scripts/windows-check.sh"
