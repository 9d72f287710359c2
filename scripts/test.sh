#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and
# runs every test headless; then the engine tests once more under
# AddressSanitizer and UndefinedBehaviorSanitizer, a short fuzzing run, and
# the engine tests built for Windows under Wine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
export QT_QPA_PLATFORM=offscreen
summary=$(mktemp)
trap 'rm -f "$summary"' EXIT

# Runs ctest and keeps its closing line for the summary at the end.
run_ctest() {
    ctest "$@" --output-on-failure -j "$jobs" | tee -a "$summary.out"
    grep -E 'tests passed, [0-9]+ tests failed out of' "$summary.out" | tail -n 1 >>"$summary"
    rm -f "$summary.out"
}

"$root/scripts/deps.sh"

echo "== Build and test"
"$root/scripts/build.sh" test -DZELTO_WARNINGS_AS_ERRORS=ON -DZELTO_BUILD_BENCH=ON
run_ctest --test-dir "$root/build/test"

echo "== Engine and converter tests under AddressSanitizer and UndefinedBehaviorSanitizer"
"$root/scripts/build.sh" sanitize -DZELTO_WARNINGS_AS_ERRORS=ON -DZELTO_BUILD_GUI=OFF -DZELTO_SANITIZE=ON
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    run_ctest --test-dir "$root/build/sanitize"

echo "== Fuzz the tape reader and the number parser, 30 s each"
"$root/scripts/fuzz.sh" 30

echo "== The engine and zeltoconv built for Windows, their tests under Wine"
"$root/scripts/windows-check.sh"

echo "== Summary: all tests, then the engine and converter tests under the sanitizers"
cat "$summary"
