#!/usr/bin/env bash
# 64 KiB to and from Intel HEX and S-records with zeltoconv as whole
# processes through real files, against srec_cat (Debian's srecord) doing
# the same. Each figure is the best of RUNS runs, the output removed before
# each one; both tools' outputs must read back to the same bytes.
# Usage: bench/hex_records.sh path/to/zeltoconv [RUNS]
set -euo pipefail
zeltoconv=$(realpath "$1")
runs=${2:-30}
work=$(mktemp -d "${TMPDIR:-/tmp}/zelto-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
bench=$(cd "$(dirname "$0")" && pwd)
cd "$work"

head -c 65536 /dev/urandom >64k.bin
"$zeltoconv" --start 0 64k.bin 64k.hex >/dev/null
"$zeltoconv" --start 0 64k.bin 64k.s19 >/dev/null

source "$bench/best_us.sh"

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
row() {
    printf '%-22s zeltoconv %6d us  srec_cat %6d us  %s x srec_cat\n' "$1" "$2" "$3" "$(ratio "$2" "$3")"
}

ours=$(best_us ours.hex "$zeltoconv" --start 0 64k.bin ours.hex)
theirs=$(best_us theirs.hex srec_cat 64k.bin -binary -o theirs.hex -intel)
row "binary -> Intel HEX" "$ours" "$theirs"
ours=$(best_us ours.bin "$zeltoconv" 64k.hex ours.bin)
theirs=$(best_us theirs.bin srec_cat 64k.hex -intel -o theirs.bin -binary)
row "Intel HEX -> binary" "$ours" "$theirs"
cmp -s 64k.bin ours.bin && cmp -s 64k.bin theirs.bin || { echo "Intel HEX does not read back" >&2; exit 1; }

ours=$(best_us ours.s19 "$zeltoconv" --start 0 64k.bin ours.s19)
theirs=$(best_us theirs.s19 srec_cat 64k.bin -binary -o theirs.s19 -motorola)
row "binary -> S-records" "$ours" "$theirs"
ours=$(best_us ours.bin "$zeltoconv" 64k.s19 ours.bin)
theirs=$(best_us theirs.bin srec_cat 64k.s19 -motorola -o theirs.bin -binary)
row "S-records -> binary" "$ours" "$theirs"
cmp -s 64k.bin ours.bin && cmp -s 64k.bin theirs.bin || { echo "S-records do not read back" >&2; exit 1; }
