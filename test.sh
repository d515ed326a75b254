#!/usr/bin/env bash
# Installs what is missing, builds the plug-in, the tests and the benchmarks, and runs the tests.
# --sanitize builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in its own
# folder (build-sanitize) and runs the same suite there.
# --tsan builds the unit tests with ThreadSanitizer in their own folder (build-tsan) and runs the
# tests that drive the processor or the level meters from several threads (pass a ctest filter of
# your own to run other unit tests there).
# Other arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh

# Paths relative to the checkout, so a fresh clone elsewhere reuses the compiler cache.
export CCACHE_BASEDIR="$PWD"

build_dir=build
cmake_args=(-DCMAKE_BUILD_TYPE=Release)
build_targets=()
if [ "${1:-}" = "--sanitize" ]; then
    shift
    build_dir=build-sanitize
    cmake_args+=(-DKATRIVEX_SANITIZE=ON -DKATRIVEX_BUILD_BENCH=OFF)
    # Leaks of JUCE's singletons at exit are not faults of the code under test; every other finding fails.
    export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:strict_string_checks=1"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
elif [ "${1:-}" = "--tsan" ]; then
    shift
    build_dir=build-tsan
    cmake_args+=(-DKATRIVEX_TSAN=ON -DKATRIVEX_BUILD_BENCH=OFF)
    build_targets=(--target KaTrivexTests)
    # Every report fails the test that caused it; the few that are no fault are listed, with the
    # reason, in tests/tsan-suppressions.txt.
    export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:history_size=4:suppressions=$PWD/tests/tsan-suppressions.txt"
    if [ $# -eq 0 ]; then
        set -- -R '^(ProcessorConcurrencyTest|HostThread[A-Za-z]*|KaLevelMeterUnit)\.'
    fi
fi

jobs=$(nproc)
cmake -S . -B "$build_dir" -G Ninja "${cmake_args[@]}" >/dev/null
cmake --build "$build_dir" --parallel "$jobs" "${build_targets[@]}"

# GUI tests need a display; xvfb-run gives every run its own, with a window manager for the tests
# that open desktop windows.
cd "$build_dir"
xvfb-run -a -s "-screen 0 1920x1080x24" ../scripts/with-window-manager.sh \
    ctest --output-on-failure --parallel "$jobs" "$@"
