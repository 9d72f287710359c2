#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and
# runs every test headless; then the engine tests once more under
# AddressSanitizer and UndefinedBehaviorSanitizer, a short fuzzing run, and
# the engine tests built for Windows under Wine. Every stage runs even when
# an earlier one failed; the summary at the end names each one's result.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
export QT_QPA_PLATFORM=offscreen
summary=$(mktemp)
output=$(mktemp)
trap 'rm -f "$summary" "$output"' EXIT
failed=0

# Runs one stage, showing its output, and keeps for the summary the lines
# of it that match pattern, or that it failed.
stage() {
    local title=$1 pattern=$2
    shift 2
    echo "== $title"
    local status=0
    "$@" 2>&1 | tee "$output" || status=$?
    {
        echo "$title:"
        grep -E "$pattern" "$output" | sed 's/^/    /' || true
        if ((status != 0)); then
            echo "    FAILED (exit status $status)"
        fi
    } >>"$summary"
    ((status == 0)) || failed=1
}

# Chained with &&: set -e does not hold inside a stage, which runs in a test.
build_and_test() {
    local name=$1
    shift
    "$root/scripts/build.sh" "$name" -DZELTO_WARNINGS_AS_ERRORS=ON "$@" &&
        ctest --test-dir "$root/build/$name" --output-on-failure -j "$jobs"
}

sanitized() {
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 build_and_test "$@"
}

"$root/scripts/deps.sh"

ctest_result='tests passed, [0-9]+ tests failed out of'
stage "Build and run every test" "$ctest_result" build_and_test test -DZELTO_BUILD_BENCH=ON
stage "Engine, converter and board dialogue tests under AddressSanitizer and UndefinedBehaviorSanitizer" "$ctest_result" \
    sanitized sanitize -DZELTO_BUILD_GUI=OFF -DZELTO_BUILD_LINK=OFF -DZELTO_SANITIZE=ON
stage "Fuzz the tape reader, the number parser, the cassette reader and the readers of Intel HEX, S-records and PRG, 30 s each" '^fuzz' "$root/scripts/fuzz.sh" 30
stage "The engine, zeltoconv and the board dialogue built for Windows, their tests under Wine" '^Windows' \
    "$root/scripts/windows-check.sh"

echo "== Summary"
cat "$summary"
exit "$failed"
