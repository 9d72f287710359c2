#!/usr/bin/env bash
# Starts the window on a virtual X display, opens its Board menu and saves a
# picture of the window as docs/zelto-window.png; then chooses an image and
# a recording and presses Convert, and saves the window with the cassette
# record dialog as docs/zelto-cassette-record.png. Installs what it needs
# (Xvfb, x11-utils, xdotool, ImageMagick).
# SCREEN=1024x600 sets the display's size; SCREEN_OUT=file.png also saves the
# whole screen, to see where the window opened.
# Usage: scripts/screenshot.sh [path to the zelto program]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
zelto=${1:-"$root/build/release/app/zelto"}
"$root/scripts/deps.sh" imagemagick
if [[ ! -x "$zelto" ]]; then
    "$root/scripts/build.sh" release -DZELTO_BUILD_TESTS=OFF
fi
# /usr/local/bin may hold a stand-in, so ImageMagick's import is asked for by path.
import=${IMPORT:-/usr/bin/import}
for tool in xvfb-run xwininfo xdotool "$import"; do
    command -v "$tool" >/dev/null || { echo "screenshot: $tool not found" >&2; exit 1; }
done
mkdir -p "$root/docs"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '\xA9\x00\x60' >"$work/prog.bin"
export ZELTO=$zelto IMPORT=$import OUT="$root/docs/zelto-window.png" SCREEN_OUT=${SCREEN_OUT:-} WORK=$work \
    CASSETTE_OUT="$root/docs/zelto-cassette-record.png"
xvfb-run -a -s "-screen 0 ${SCREEN:-1280x800}x24" bash -c '
    set -euo pipefail
    QT_QPA_PLATFORM=xcb "$ZELTO" &
    pid=$!
    trap "kill $pid 2>/dev/null || true" EXIT
    for _ in $(seq 100); do
        id=$(xwininfo -name "Zeltotape Conversion" 2>/dev/null | sed -n "s/.*Window id: \(0x[0-9a-f]*\).*/\1/p" || true)
        [[ -n "$id" ]] && break
        sleep 0.2
    done
    [[ -n "${id:-}" ]] || { echo "screenshot: the window did not appear" >&2; exit 1; }
    sleep 1
    # The Board menu, open: a click on its title, just right of File. The
    # menu drops down inside the window, so the screen is cut to the window.
    eval "$(xdotool getwindowgeometry --shell "$id")"
    xdotool mousemove $((X + 45)) $((Y + 10))
    sleep 0.3
    xdotool click 1
    sleep 1
    read -r width height < <(xwininfo -id "$id" | awk "/Width:/ {w = \$2} /Height:/ {h = \$2} END {print w, h}")
    "$IMPORT" -window root -crop "${width}x${height}+${X}+${Y}" +repage "$OUT"
    [[ -z "$SCREEN_OUT" ]] || "$IMPORT" -window root "$SCREEN_OUT"

    # File > Open and File > Save through their dialogs, typing the names.
    xdotool key Escape
    choose() {
        xdotool mousemove $((X + 300)) $((Y + 250)) click 1
        sleep 0.3
        xdotool windowfocus --sync "$id" key "$1"
        sleep 1
        dialog=$(xdotool search --name "$2" | tail -1)
        xdotool windowfocus --sync "$dialog"
        sleep 0.3
        xdotool type --delay 20 "$3"
        xdotool key Return
        sleep 1
    }
    choose ctrl+o "Open existing file" "$WORK/prog.bin"
    choose ctrl+s "Save file as" "$WORK/prog.wav"
    # Convert, the button below the start address field.
    xdotool mousemove $((X + 84)) $((Y + 117)) click 1
    sleep 1.5
    "$IMPORT" -window root -crop "${width}x${height}+${X}+${Y}" +repage "$CASSETTE_OUT"
'
echo "Wrote $OUT and $CASSETTE_OUT"
