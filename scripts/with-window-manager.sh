#!/usr/bin/env bash
# Runs a command on the current X display with a small window manager (twm) beside it: desktop
# windows on a bare virtual server lack the manager's replies that JUCE waits for. Used inside
# xvfb-run by ./test.sh; the manager is stopped when the command ends.
set -uo pipefail

wm_pid=""
if command -v twm >/dev/null 2>&1 && [ -n "${DISPLAY:-}" ]; then
    twm -f "$(dirname "$0")/twmrc" >/dev/null 2>&1 &
    wm_pid=$!
    sleep 0.5
fi

"$@"
status=$?

if [ -n "$wm_pid" ]; then
    kill "$wm_pid" 2>/dev/null
    wait "$wm_pid" 2>/dev/null
fi
exit $status
