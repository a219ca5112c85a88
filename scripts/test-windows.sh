#!/usr/bin/env bash
# Cross-builds the Windows module and its test host with MinGW-w64 and runs the
# Windows tests: checks of the module file, and the hosted test under Wine on a
# virtual display. scripts/test.sh runs this after the Linux tests.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/build-windows.sh -DTONVALE_BUILD_TESTS=ON
cmake --build build/win-release --parallel 4

# Serial on purpose: the Wine tests share one Wine prefix and session.
xvfb-run -a -s "-screen 0 1920x1080x24" \
    ctest --test-dir build/win-release --output-on-failure --no-tests=error
