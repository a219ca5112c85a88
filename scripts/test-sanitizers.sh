#!/usr/bin/env bash
# The whole test suite under AddressSanitizer + UndefinedBehaviorSanitizer, then the
# thread test under ThreadSanitizer. Both instrument JUCE's sources along with ours and
# stop at the first report. ./scripts/test.sh runs them as two stages; they run on
# their own too:
#
#   ./scripts/test-sanitizers.sh            both
#   ./scripts/test-sanitizers.sh address    the suite under ASan + UBSan only
#   ./scripts/test-sanitizers.sh thread     the thread test under TSan only
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

./scripts/setup.sh

jobs=$(nproc)
suppressions="$PWD/tests/sanitizers"

address()
{
    echo "building build/asan (Debug, ASan + UBSan: every test program, JUCE instrumented too)"
    export ASAN_OPTIONS="detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    configure_tree asan
    build_tree asan --parallel "$jobs"
    echo "running the tests under ASan + UBSan"
    run_ctest asan --parallel "$jobs"
}

thread()
{
    echo "building the thread test in build/tsan (Debug, TSan, JUCE instrumented too)"
    export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$suppressions/tsan.supp"
    configure_tree tsan
    build_tree tsan --parallel "$jobs"
    echo "running the thread test under TSan"
    xvfb-run -a -s "-screen 0 1920x1080x24" build/tsan/tests/threads/thread_tests --gtest_brief=1
}

case "${1:-both}" in
    address) address ;;
    thread) thread ;;
    both) address; thread ;;
    *) echo "usage: $0 [address|thread]" >&2; exit 2 ;;
esac
