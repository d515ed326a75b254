#!/usr/bin/env bash
# Writes screenshots of the Standalone window (every filter page, each source editor of both
# slots, both effect unit panels, the preset list, the main menu, the colour selector, the
# waveform popup, the "About" box and a warning box, at scales 0.5, 1 and 2) to
# build/gui-pictures/hosts/, on a virtual display large enough for scale 2.
set -euo pipefail
cd "$(dirname "$0")/../.."

cmake --build build --target KaTrivexScreenshots >/dev/null
out=build/gui-pictures/hosts
mkdir -p "$out"
xvfb-run -a -s "-screen 0 2600x1600x24" ./scripts/with-window-manager.sh \
    build/tools/hosts/KaTrivexScreenshots "$out"
