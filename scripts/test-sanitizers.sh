#!/usr/bin/env bash
# The whole test suite under AddressSanitizer + UndefinedBehaviorSanitizer, then the
# thread test under ThreadSanitizer. Both instrument JUCE's sources along with ours and
# stop at the first report. Run by ./scripts/test.sh; runs on its own too.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh

jobs=$(nproc)
display=(xvfb-run -a -s "-screen 0 1920x1080x24")
suppressions="$PWD/tests/sanitizers"

echo "== AddressSanitizer + UndefinedBehaviorSanitizer: the test suite"
export ASAN_OPTIONS="detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTONVALE_SANITIZERS=address,undefined
cmake --build build/asan --parallel "$jobs"
"${display[@]}" ctest --test-dir build/asan --output-on-failure --no-tests=error --parallel "$jobs"

echo "== ThreadSanitizer: the thread test"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$suppressions/tsan.supp"
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTONVALE_SANITIZERS=thread
cmake --build build/tsan --parallel "$jobs" --target thread_tests
"${display[@]}" build/tsan/tests/threads/thread_tests
