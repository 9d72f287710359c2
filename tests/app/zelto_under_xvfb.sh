#!/usr/bin/env bash
# Starts the real zelto program from an empty folder on a virtual X screen
# of the given size, with no window manager to move its window, and checks
# that its window "Zeltotape Conversion" opened at X,Y (or, for PLACE
# "corner", touching the screen's right and bottom edges, moved no further
# than needed) and lies wholly on the screen. With HELP_PAGE it then presses F1 (Help Topics) and checks
# that a recording browser was handed exactly that path. Exit code 77
# (skipped) when a tool it needs is not installed.
# Usage: zelto_under_xvfb.sh PATH-TO-ZELTO WIDTHxHEIGHT X,Y|corner [HELP_PAGE]
set -euo pipefail
tools=(xvfb-run xwininfo)
[[ -n "${4:-}" ]] && tools+=(xdotool)
for tool in "${tools[@]}"; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed"; exit 77; }
done
export ZELTO=$1 SCREEN=$2 EXPECTED_POSITION=$3 HELP_PAGE=${4:-}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/empty" "$scratch/browser"
export RECORD=$scratch/browser/args
printf '#!/bin/sh\nprintf "%%s\\n" "$@" > "%s.part" && mv "%s.part" "%s"\n' "$RECORD" "$RECORD" "$RECORD" \
    >"$scratch/browser/browser"
chmod +x "$scratch/browser/browser"
export BROWSER=$scratch/browser/browser
cd "$scratch/empty"

exec xvfb-run -a -s "-screen 0 ${SCREEN}x24" bash -c '
    set -euo pipefail
    QT_QPA_PLATFORM=xcb "$ZELTO" &
    pid=$!
    trap "kill $pid 2>/dev/null || true" EXIT
    for _ in $(seq 100); do
        info=$(xwininfo -name "Zeltotape Conversion" 2>/dev/null) && break
        kill -0 "$pid" 2>/dev/null || { echo "zelto ended before its window appeared" >&2; exit 1; }
        sleep 0.2
    done
    [[ -n "${info:-}" ]] || { echo "no window after 20 seconds" >&2; exit 1; }
    echo "$info"
    value() { sed -n "s/^ *$1: *\(-\?[0-9]*\)$/\1/p" <<<"$info"; }
    x=$(value "Absolute upper-left X") y=$(value "Absolute upper-left Y")
    width=$(value Width) height=$(value Height)
    [[ "$EXPECTED_POSITION" == corner ]] &&
        EXPECTED_POSITION=$(( ${SCREEN%x*} - width )),$(( ${SCREEN#*x} - height ))
    [[ "$x,$y" == "$EXPECTED_POSITION" ]] ||
        { echo "the window opened at $x,$y, not at $EXPECTED_POSITION" >&2; exit 1; }
    (( x >= 0 && y >= 0 && x + width <= ${SCREEN%x*} && y + height <= ${SCREEN#*x} )) ||
        { echo "the window ${width}x${height} at $x,$y is not wholly on the ${SCREEN} screen" >&2; exit 1; }
    [[ -z "$HELP_PAGE" ]] && exit 0

    id=$(sed -n "s/.*Window id: \(0x[0-9a-f]*\).*/\1/p" <<<"$info")
    xdotool windowfocus --sync "$id" key F1
    for _ in $(seq 100); do
        [[ -f "$RECORD" ]] && break
        sleep 0.1
    done
    [[ -f "$RECORD" ]] || { echo "Help started no browser" >&2; exit 1; }
    [[ "$(cat "$RECORD")" == "$HELP_PAGE" ]] ||
        { echo "the browser was handed \"$(cat "$RECORD")\", not \"$HELP_PAGE\"" >&2; exit 1; }
    [[ -z "$(ls -A .)" ]] || { echo "the working folder is no longer empty" >&2; exit 1; }
    echo "Help handed the browser $HELP_PAGE"
'
