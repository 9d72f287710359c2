#!/usr/bin/env bash
# Peak memory of the cassette reader for a 1-minute and a 60-minute
# recording, written and read on the fly. The figures should be alike.
# Usage: bench/cassette_peak_memory.sh path/to/cassette_stream
set -euo pipefail
stream=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for minutes in 1 60; do
    /usr/bin/time -f '%M' -o "$work/time" "$stream" "$minutes" >"$work/out"
    printf '%s; %6d KiB peak\n' "$(cat "$work/out")" "$(cat "$work/time")"
done
