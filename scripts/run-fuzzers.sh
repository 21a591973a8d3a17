#!/bin/bash
# Builds the fuzzers with clang and runs each for a fixed time on a copy of its corpus.
#   scripts/run-fuzzers.sh [SECONDS] [BUILD_DIR] [SEED]
# SECONDS per fuzzer (default 45); BUILD_DIR defaults to ./build-fuzz. A SEED makes the inputs
# tried the same on every run (as CI wants); without one each run explores afresh. Stops at the first fuzzer
# that finds a crash, a leak of memory bounds or an input that takes too long, and leaves the
# input that did it in the work folder it names.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-45}
build=${2:-$root/build-fuzz}
seed=${3:-0}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_COMPILER=clang++ -DSOREL_FUZZ=ON
cmake --build "$build" -j2 --target fuzz_anireader fuzz_characterfile fuzz_picture

work=$(mktemp -d /tmp/sorel-fuzz.XXXXXX)
export QT_QPA_PLATFORM=offscreen
run() {
    local name=$1 corpus=$2
    shift 2
    mkdir -p "$work/$name"
    cp "$root/fuzz/$corpus"/* "$work/$name/"
    echo "run-fuzzers: $name for $seconds s"
    if ! "$build/fuzz/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -seed="$seed" -print_final_stats=1 -artifact_prefix="$work/$name-" "$@" "$work/$name" \
        >"$work/$name.log" 2>&1; then
        grep -v '^libpng\|^#[0-9]' "$work/$name.log" | tail -n 60
        echo "run-fuzzers: $name failed; the input is in $work"
        exit 1
    fi
    grep -a '^Done\|^stat::number_of_executed_units' "$work/$name.log" | head -n 1
}
run fuzz_anireader ani_corpus -max_len=65536 -dict="$root/fuzz/ani.dict"
run fuzz_characterfile character_corpus -max_len=65536 -dict="$root/fuzz/character.dict"
run fuzz_picture picture_corpus -max_len=65536
rm -rf "$work"
