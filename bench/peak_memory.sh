#!/usr/bin/env bash
# Peak memory of zeltoconv for a 1 KiB image and for the largest image the
# format holds, each way. The figures should differ by well under 1 MiB.
# Usage: bench/peak_memory.sh path/to/zeltoconv
set -euo pipefail
zeltoconv=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

peak_kib() {
    /usr/bin/time -f '%M' -o "$work/time" "$zeltoconv" "$@" >/dev/null
    cat "$work/time"
}

for size in 1024 1572840; do
    head -c "$size" /dev/urandom >"$work/image$size.bin"
    write=$(peak_kib "$work/image$size.bin" "$work/image$size.pap")
    read=$(peak_kib "$work/image$size.pap" "$work/back$size.bin")
    cmp -s "$work/image$size.bin" "$work/back$size.bin" || { echo "round trip of $size bytes differs" >&2; exit 1; }
    printf '%8d bytes: write %6d KiB peak, read %6d KiB peak\n' "$size" "$write" "$read"
done
