#!/usr/bin/env bash
# Installs what is missing, builds the plug-in, the tests and the benchmarks, and runs the tests.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh

# Paths relative to the checkout, so a fresh clone elsewhere reuses the compiler cache.
export CCACHE_BASEDIR="$PWD"

build_dir=build
jobs=$(nproc)
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build_dir" --parallel "$jobs"

# GUI tests need a display; xvfb-run gives every run its own, with a window manager for the tests
# that open desktop windows.
cd "$build_dir"
xvfb-run -a -s "-screen 0 1920x1080x24" ../scripts/with-window-manager.sh \
    ctest --output-on-failure --parallel "$jobs" "$@"
