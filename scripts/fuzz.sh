#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for SECONDS
# (default 60) on a scratch copy of its seed corpus in fuzz/corpus.
# Usage: scripts/fuzz.sh [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}

probe='extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }'
if ! command -v clang++ >/dev/null ||
    ! echo "$probe" | clang++ -x c++ -fsanitize=fuzzer,address,undefined - -o /dev/null 2>/dev/null; then
    echo "fuzz: clang++ with libFuzzer is not installed; skipping the fuzz targets"
    exit 0
fi

CXX=clang++ "$root/scripts/build.sh" fuzz -DZELTO_BUILD_FUZZ=ON -DZELTO_BUILD_GUI=OFF -DZELTO_BUILD_LINK=OFF -DZELTO_BUILD_TESTS=OFF

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for target in papertapereader:papertape converttexttoint:number cassettereader:cassette kindreaders:kinds; do
    name=${target%%:*}
    corpus=${target##*:}
    mkdir -p "$scratch/$corpus"
    echo "== fuzz $name for $seconds s"
    # New inputs go to the scratch folder; the seeds in the repo stay as they are.
    (cd "$scratch" && "$root/build/fuzz/fuzz/${name}_fuzz" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$scratch/" "$scratch/$corpus" "$root/fuzz/corpus/$corpus" 2>"$scratch/$name.log") || {
        tail -n 40 "$scratch/$name.log"
        mkdir -p "$root/build/fuzz-crashes"
        cp "$scratch"/crash-* "$scratch"/leak-* "$scratch"/timeout-* "$root/build/fuzz-crashes/" 2>/dev/null || true
        echo "fuzz: $name failed; the input is in build/fuzz-crashes" >&2
        exit 1
    }
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$scratch/$name.log")
    found=$(sed -n 's/^stat::new_units_added: *//p' "$scratch/$name.log")
    echo "fuzz $name: $runs runs in $seconds s, $found new inputs, no failure"
done
