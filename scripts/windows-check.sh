#!/usr/bin/env bash
# Builds the engine, zeltoconv, the board dialogue and their tests for
# Windows with MinGW-w64, warnings as errors, and runs the tests under Wine:
# the Windows branches of the file layer and of zeltoconv's arguments, and
# the board dialogue in memory, run for real, the way the window program
# prints its help, and the console modes of zeltolink's host terminal.
# Neither the window nor zeltolink is built (Debian has no Qt for Windows).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" g++-mingw-w64-x86-64-posix wine64

build=$root/build/windows
cmake -S "$root/scripts/windows" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build"

export WINEDEBUG=-all WINEPREFIX=$build/wine
for path in engine/zeltoengine_tests cli/zeltoconv_tests link/zeltolinkcore_tests; do
    tests=${path#*/}
    echo "== $tests.exe under Wine"
    /usr/lib/wine/wine64 "$build/zelto/tests/$path.exe" --gtest_brief=1 | tee "$build/$tests.out"
    passed=$(tr -d '\r' <"$build/$tests.out" | sed -n 's/^\[  PASSED  \] *\([0-9]*\) tests\?\.$/\1/p')
    echo "Windows: $tests.exe under Wine: $passed tests passed"
done
# zelto's help and usage errors, from a window program with its streams
# redirected, land in the files (no console, no message box).
echo "== programtext_check.exe under Wine"
timeout 60 /usr/lib/wine/wine64 "$build/programtext_check.exe" >"$build/programtext.out" 2>"$build/programtext.err"
[[ "$(tr -d '\r' <"$build/programtext.out")" == "help line" && "$(tr -d '\r' <"$build/programtext.err")" == "usage error line" ]] ||
    { echo "Windows: programtext_check.exe wrote '$(cat "$build/programtext.out")' and '$(cat "$build/programtext.err")'" >&2; exit 1; }
echo "Windows: a window program's help and usage error reach its redirected streams"
# zeltolink's host terminal: in a pseudo-terminal (script) Wine gives the
# program a console, whose modes must be raw while it runs and as they were
# after.
echo "== hostterminal_check.exe under Wine, in a pseudo-terminal"
timeout 120 script -qec "/usr/lib/wine/wine64 '$build/hostterminal_check.exe'" /dev/null </dev/null >"$build/hostterminal.out" 2>&1 ||
    { echo "Windows: hostterminal_check.exe failed:" >&2; tr -d '\r' <"$build/hostterminal.out" >&2; exit 1; }
echo "Windows: the host terminal's console modes are raw while it runs and put back after"
# Wine's server would linger for a while after the last program.
/usr/lib/wine/wineserver -k 2>/dev/null || true
