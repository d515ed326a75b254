#!/usr/bin/env bash
# Runs every benchmark of a Release build made by ./test.sh or ./run.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
exec build/bench/KaTrivexBench --benchmark_counters_tabular=true "$@"
