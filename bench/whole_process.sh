#!/usr/bin/env bash
# Both directions of zeltoconv as whole processes through real files, on
# the largest image the format holds (1,572,840 bytes, a 3.9 MB tape),
# against cp copying that tape. Each figure is the best of RUNS runs, the
# output removed before each one.
# Usage: bench/whole_process.sh path/to/zeltoconv [RUNS]
set -euo pipefail
zeltoconv=$1
runs=${2:-30}
work=$(mktemp -d "${TMPDIR:-/tmp}/zelto-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

head -c 1572840 /dev/urandom >"$work/image.bin"
"$zeltoconv" "$work/image.bin" "$work/image.pap" >/dev/null

source "$(dirname "$0")/best_us.sh"

copy=$(best_us "$work/copy.pap" cp "$work/image.pap" "$work/copy.pap")
write=$(best_us "$work/again.pap" "$zeltoconv" "$work/image.bin" "$work/again.pap")
read=$(best_us "$work/back.bin" "$zeltoconv" "$work/image.pap" "$work/back.bin")
cmp -s "$work/image.bin" "$work/back.bin" || { echo "the round trip differs" >&2; exit 1; }
cmp -s "$work/image.pap" "$work/again.pap" || { echo "writing again differs" >&2; exit 1; }
ratio() { awk -v a="$1" -v b="$copy" 'BEGIN { printf "%.2f", a / b }'; }
printf 'cp of the tape      %6d us\n' "$copy"
printf 'write (image->tape) %6d us  %s x cp\n' "$write" "$(ratio "$write")"
printf 'read  (tape->image) %6d us  %s x cp\n' "$read" "$(ratio "$read")"
