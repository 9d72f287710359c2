#!/usr/bin/env bash
# Builds the engine, zeltoconv, the board dialogue and their tests for
# Windows with MinGW-w64, warnings as errors, and runs the tests under Wine:
# the Windows branches of the file layer and of zeltoconv's arguments, and
# the board dialogue in memory, run for real. Neither the window nor zeltolink
# is built (Debian has no Qt for Windows).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" g++-mingw-w64-x86-64-posix wine64

build=$root/build/windows
cmake -S "$root/scripts/windows" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build"

export WINEDEBUG=-all WINEPREFIX=$build/wine
for path in tape/zeltotape_tests cli/zeltoconv_tests link/zeltolinkcore_tests; do
    tests=${path#*/}
    echo "== $tests.exe under Wine"
    /usr/lib/wine/wine64 "$build/zelto/tests/$path.exe" --gtest_brief=1 | tee "$build/$tests.out"
    passed=$(tr -d '\r' <"$build/$tests.out" | sed -n 's/^\[  PASSED  \] *\([0-9]*\) tests\?\.$/\1/p')
    echo "Windows: $tests.exe under Wine: $passed tests passed"
done
# Wine's server would linger for a while after the last program.
/usr/lib/wine/wineserver -k 2>/dev/null || true
