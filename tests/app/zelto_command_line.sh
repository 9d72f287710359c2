#!/usr/bin/env bash
# The real zelto's command line: --help and --version print and end without
# a display; a wrong call ends with status 2 and its reason, before any
# window is made.
# Usage: zelto_command_line.sh PATH-TO-ZELTO
set -euo pipefail
zelto=$1
fail() { echo "$*" >&2; exit 1; }

help=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$zelto" --help) ||
    fail "zelto --help ended with status $?"
[[ "$help" == "Usage: zelto [--] [FILE]"* ]] || fail "zelto --help printed: $help"
version=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$zelto" --version) ||
    fail "zelto --version ended with status $?"
[[ "$version" =~ ^ZELTO,\ V[0-9]+\.[0-9]+$ ]] || fail "zelto --version printed: $version"

# Two files need no display to be refused, after "--" too; an unknown
# option waits for Qt to take its own.
for call in "a.bin b.pap" "-- a.bin b.pap"; do
    status=0
    # shellcheck disable=SC2086 # the call's words
    message=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$zelto" $call 2>&1 >/dev/null) || status=$?
    ((status == 2)) || fail "zelto $call ended with status $status"
    [[ "$message" == *"zelto: expected one FILE"$'\n'"Usage: zelto"* ]] || fail "zelto $call said: $message"
done
status=0
message=$(QT_QPA_PLATFORM=offscreen "$zelto" -style fusion --bogus 2>&1 >/dev/null) || status=$?
((status == 2)) || fail "zelto -style fusion --bogus ended with status $status"
[[ "$message" == *"zelto: "*"--bogus"*$'\n'"Usage: zelto"* ]] || fail "zelto -style fusion --bogus said: $message"
echo "zelto --help, --version and a wrong call end as they should"
