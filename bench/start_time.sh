#!/usr/bin/env bash
# zeltoconv's start time: the best wall time of RUNS runs of --version and of
# converting a 3-byte image, in microseconds. Run it on two builds to compare.
# Usage: bench/start_time.sh path/to/zeltoconv [RUNS]
set -euo pipefail
zeltoconv=$1
runs=${2:-200}
work=$(mktemp -d "${TMPDIR:-/tmp}/zelto-start.XXXXXX")
trap 'rm -rf "$work"' EXIT
printf '\xA9\x00\x60' >"$work/prog.bin"

source "$(dirname "$0")/best_us.sh"

echo "zeltoconv --version:          $(best_us "$work/prog.pap" "$zeltoconv" --version) us"
echo "zeltoconv prog.bin prog.pap:  $(best_us "$work/prog.pap" "$zeltoconv" "$work/prog.bin" "$work/prog.pap") us"
if ldd "$zeltoconv" 2>/dev/null | grep -q Qt; then
    echo "zeltoconv links Qt" >&2
    exit 1
fi
echo "zeltoconv links no Qt"
