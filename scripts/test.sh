#!/usr/bin/env bash
# Builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh

jobs=$(nproc)

cmake -S . -B build/tests -G Ninja -DCMAKE_BUILD_TYPE=Debug
cmake --build build/tests --parallel "$jobs"

# Editor tests put real windows on a display; xvfb-run provides one.
xvfb-run -a -s "-screen 0 1920x1080x24" \
    ctest --test-dir build/tests --output-on-failure --no-tests=error --parallel "$jobs"

# Sanitizer builds, the thread test and a minute of fuzzing per target (README:
# "Test"). TONVALE_HARDENING=0 skips them for a quick local run; CI runs them.
if [ "${TONVALE_HARDENING:-1}" != 0 ]; then
    ./scripts/test-sanitizers.sh
    ./scripts/fuzz.sh
fi

# The Windows module: cross-built with MinGW-w64, checked, and hosted under Wine.
./scripts/test-windows.sh
