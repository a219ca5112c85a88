#!/usr/bin/env bash
# Cross-builds Tonvale.vst3 for 64-bit Windows (Release) with Debian's MinGW-w64:
#   build/win-release/Tonvale_artefacts/Release/VST3/Tonvale.vst3/Contents/x86_64-win/Tonvale.vst3
# Extra arguments go to the CMake configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

./scripts/setup.sh
./scripts/build-windows-deps.sh build/win-deps

echo "cross-building Tonvale.vst3 for Windows in build/win-release (MinGW-w64, Release)"
configure_tree win-release "$@"
build_tree win-release --target Tonvale_VST3 --parallel 4

echo "Built build/win-release/Tonvale_artefacts/Release/VST3/Tonvale.vst3"
