#!/usr/bin/env bash
# Builds Tonvale.vst3 in Release and installs it into the user's VST3 folder.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

./scripts/setup.sh build

start=$SECONDS
echo "compiling the plug-in and JUCE's modules in build/release (Release)"
configure_tree release
build_tree release --target Tonvale
echo "linking Tonvale.vst3 (link-time optimisation of the whole plug-in: the longest step)"
build_tree release
echo "built in $(elapsed_since "$start")"

bundle=build/release/Tonvale_artefacts/Release/VST3/Tonvale.vst3
destination="${VST3_INSTALL_DIR:-$HOME/.vst3}"
mkdir -p "$destination"
rm -rf "$destination/Tonvale.vst3"
cp -R "$bundle" "$destination/"
echo "Installed $destination/Tonvale.vst3"
