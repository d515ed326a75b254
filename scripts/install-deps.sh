#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need; quiet when all are there.
# twm exits at start without the bitmap fonts of xfonts-base and xfonts-75dpi, which it only recommends.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache pkg-config git
    juce-modules-source
    libasound2-dev libfreetype-dev libfontconfig1-dev libx11-dev libxrandr-dev libxinerama-dev
    libxcursor-dev libxext-dev libxcomposite-dev libgl-dev
    libgtest-dev libbenchmark-dev
    xvfb xauth twm xfonts-base xfonts-75dpi libxtst6 fonts-dejavu-core
    lilv-utils jalv jackd2
    # tools/hosts/jalv-resize.sh only: drives the pointer and reads the screen back.
    xdotool imagemagick
    # Benchmarks only: the open peers bench/peers loads beside our LV2 build.
    calf-plugins
    fonts-roboto-unhinted fonts-sil-doulos fonts-leckerli-one python3-fonttools
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
# jackd2 asks whether to allow real-time scheduling; the tests run JACK without it.
echo "jackd2 jackd/tweak_rt_limits boolean false" | "${sudo_cmd[@]}" debconf-set-selections
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
