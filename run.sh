#!/usr/bin/env bash
# Installs what is missing, builds Release, installs the VST3 and LV2 plug-ins for this user and
# starts the Standalone app when a display is present.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh

# Paths relative to the checkout, so a fresh clone elsewhere reuses the compiler cache.
export CCACHE_BASEDIR="$PWD"

build_dir=build
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build_dir" --parallel "$(nproc)" --target KaTrivex_VST3 KaTrivex_LV2 KaTrivex_Standalone

artefacts="$build_dir/KaTrivex_artefacts/Release"
mkdir -p "$HOME/.vst3" "$HOME/.lv2"
rm -rf "$HOME/.vst3/KA-Trivex.vst3" "$HOME/.lv2/KA-Trivex.lv2"
cp -r "$artefacts/VST3/KA-Trivex.vst3" "$HOME/.vst3/"
cp -r "$artefacts/LV2/KA-Trivex.lv2" "$HOME/.lv2/"
echo "Installed $HOME/.vst3/KA-Trivex.vst3 and $HOME/.lv2/KA-Trivex.lv2"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "$artefacts/Standalone/KA-Trivex"
else
    echo "No display: the Standalone app is at $artefacts/Standalone/KA-Trivex"
fi
