#!/usr/bin/env bash
# Fuzzes the host-state and clipboard readers with libFuzzer and AddressSanitizer.
# Usage: scripts/fuzz-state.sh [seconds]   (default 600). Needs clang-14 and libclang-rt-14-dev.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}

export DEBIAN_FRONTEND=noninteractive
for package in clang-14 libclang-rt-14-dev; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing="${missing:-} $package"
done
if [ -n "${missing:-}" ]; then
    sudo_cmd=""; [ "$(id -u)" -ne 0 ] && sudo_cmd=sudo
    $sudo_cmd apt-get update -qq && $sudo_cmd apt-get install -y -qq $missing >/dev/null
fi

CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKATRIVEX_FUZZ=ON -DKATRIVEX_BUILD_TESTS=OFF -DKATRIVEX_BUILD_BENCH=OFF \
    -DCMAKE_C_FLAGS="-fsanitize=fuzzer-no-link,address" -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address" >/dev/null
cmake --build build-fuzz --target KaTrivexStateFuzzer KaTrivexStateSeeds

corpus=build-fuzz/corpus
mkdir -p "$corpus"
build-fuzz/tools/KaTrivexStateSeeds "$corpus"
cp tests/processor/data/state_corpus/* "$corpus"/ 2>/dev/null || true

build-fuzz/tools/KaTrivexStateFuzzer "$corpus" -max_total_time="$seconds" -max_len=65536 -timeout=20 -rss_limit_mb=4096 \
    -print_final_stats=1
