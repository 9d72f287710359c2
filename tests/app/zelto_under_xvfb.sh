#!/usr/bin/env bash
# Starts the real zelto program on a virtual X display, waits for its
# window "Zeltotape Conversion", checks that it opened at 660, 286 (there
# is no window manager to move it) and ends it. Exit code 77 (skipped) when
# xvfb-run or xwininfo is not installed.
# Usage: zelto_under_xvfb.sh PATH-TO-ZELTO
set -euo pipefail
for tool in xvfb-run xwininfo; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed"; exit 77; }
done
export ZELTO=$1
exec xvfb-run -a bash -c '
    set -euo pipefail
    QT_QPA_PLATFORM=xcb "$ZELTO" &
    pid=$!
    for _ in $(seq 100); do
        if info=$(xwininfo -name "Zeltotape Conversion" 2>/dev/null); then
            kill "$pid"
            wait "$pid" || true
            echo "$info"
            grep -q "Absolute upper-left X: *660$" <<<"$info" && grep -q "Absolute upper-left Y: *286$" <<<"$info"
            exit
        fi
        kill -0 "$pid" 2>/dev/null || { echo "zelto ended before its window appeared" >&2; exit 1; }
        sleep 0.2
    done
    kill "$pid"
    echo "no window after 20 seconds" >&2
    exit 1
'
