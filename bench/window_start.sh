#!/usr/bin/env bash
# The window's start time: from starting zelto until its window is mapped,
# against a minimal Qt main window of the same size (574 x 406 with its menu
# bar), the median of RUNS runs each, taken in turn on a virtual X display
# without a window manager, both started from an empty folder.
# Usage: bench/window_start.sh [BUILD_DIR] [RUNS]   (default build/test, 12)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/test}" && pwd)
runs=${2:-12}
for program in "$build/bench/window_start" "$build/bench/minimal_window" "$build/app/zelto"; do
    [[ -x "$program" ]] || { echo "window_start: $program is missing; build with -DZELTO_BUILD_BENCH=ON" >&2; exit 1; }
done
command -v xvfb-run >/dev/null || { echo "window_start: xvfb-run is not installed" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/zelto-window-start.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
export XDG_RUNTIME_DIR=$work
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" \
    "$build/bench/window_start" "$runs" "$build/app/zelto" -- "$build/bench/minimal_window" 574 406
