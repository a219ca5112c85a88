#!/usr/bin/env bash
# Builds Tonvale.vst3 in Release and installs it into the user's VST3 folder.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh build

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTONVALE_BUILD_TESTS=OFF
cmake --build build/release --target Tonvale_VST3

bundle=build/release/Tonvale_artefacts/Release/VST3/Tonvale.vst3
destination="${VST3_INSTALL_DIR:-$HOME/.vst3}"
mkdir -p "$destination"
rm -rf "$destination/Tonvale.vst3"
cp -R "$bundle" "$destination/"
echo "Installed $destination/Tonvale.vst3"
