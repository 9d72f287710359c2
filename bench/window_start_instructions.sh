#!/usr/bin/env bash
# The window's start as work done rather than time taken, which the machine's
# load does not change: the instructions zelto and the minimal Qt main window
# of bench/window_start.sh each run from their start until their window is
# mapped, counted by valgrind's callgrind on a virtual X display without a
# window manager. "all threads" is the whole work; "main thread" the part
# that holds up the window where other threads find a free processor.
# Usage: bench/window_start_instructions.sh [BUILD_DIR]   (default build/test)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/test}" && pwd)
for program in "$build/bench/window_start" "$build/bench/minimal_window" "$build/app/zelto"; do
    [[ -x "$program" ]] || { echo "window_start_instructions: $program is missing; build with -DZELTO_BUILD_BENCH=ON" >&2; exit 1; }
done
for tool in xvfb-run valgrind; do
    command -v "$tool" >/dev/null || { echo "window_start_instructions: $tool is not installed" >&2; exit 1; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/zelto-window-start.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
export XDG_RUNTIME_DIR=$work
# window_start ends each program once its window is mapped; callgrind writes
# its counts as the program ends.
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" \
    "$build/bench/window_start" 1 valgrind --tool=callgrind --separate-threads=yes --callgrind-out-file="$work/zelto.out" "$build/app/zelto" \
    -- valgrind --tool=callgrind --separate-threads=yes --callgrind-out-file="$work/minimal.out" "$build/bench/minimal_window" 574 406 \
    >"$work/log" 2>&1 || { cat "$work/log" >&2; exit 1; }
# One file per thread, the main thread's ending in -01.
count() { cat "$work/$1.out"-* | awk '/^totals:/ {sum += $2} END {print sum}'; }
main() { awk '/^totals:/ {print $2}' "$work/$1.out-01"; }
printf '%-16s %14s %14s\n' "" "all threads" "main thread"
printf '%-16s %14d %14d\n' zelto "$(count zelto)" "$(main zelto)" minimal_window "$(count minimal)" "$(main minimal)"
awk -v z="$(count zelto)" -v m="$(count minimal)" -v zm="$(main zelto)" -v mm="$(main minimal)" \
    'BEGIN { printf "%-16s %14.2f %14.2f\n", "ratio", z / m, zm / mm }'
