#!/usr/bin/env bash
# Cross-builds the Windows module and its test host with MinGW-w64 and runs the
# Windows tests: checks of the module file, and the hosted test under Wine on a
# virtual display. scripts/test.sh runs this after the Linux tests.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

./scripts/build-windows.sh -DTONVALE_BUILD_TESTS=ON
echo "cross-building the Windows test host"
build_tree win-release --parallel 4

# Serial on purpose: the Wine tests share one Wine prefix and session.
echo "checking the module and running the hosted test under Wine"
run_ctest win-release
