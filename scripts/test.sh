#!/usr/bin/env bash
# Builds everything and runs every test, one stage after another. Each stage opens
# with a banner and closes with its result and time; the run ends with a summary.
# The first failing stage ends the run (the summary says which); the exit status is
# non-zero then. TONVALE_HARDENING=0 skips the sanitizer and fuzzing stages.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

./scripts/setup.sh

# The normal suite: the Debug build of everything and every test.
suite()
{
    echo "building build/tests (Debug: the plug-in, JUCE's modules and the test programs)"
    configure_tree tests
    build_tree tests --parallel "$(nproc)"
    echo "running the tests"
    run_ctest tests --parallel "$(nproc)"
}

names=() descriptions=() commands=()
# A stage is one line: its name, what it does, the command that runs it.
stage() { names+=("$1"); descriptions+=("$2"); commands+=("$3"); }
# Sanitizer and fuzzing stages; CI runs them, TONVALE_HARDENING=0 skips them.
hardening_stage() { if [ "${TONVALE_HARDENING:-1}" != 0 ]; then stage "$@"; fi; }

stage           format  "the house style of every C++ file"                ./scripts/check-format.sh
stage           suite   "the test suite"                                   suite
hardening_stage asan    "the test suite under AddressSanitizer + UBSan"    "./scripts/test-sanitizers.sh address"
hardening_stage tsan    "the thread test under ThreadSanitizer"            "./scripts/test-sanitizers.sh thread"
hardening_stage valgrind "the MIDI engine under Valgrind's memcheck"       ./scripts/test-valgrind.sh
hardening_stage fuzz    "a minute of fuzzing per target"                   ./scripts/fuzz.sh
stage           windows "the Windows module, cross-built and run under Wine" ./scripts/test-windows.sh

results=() times=()
run_start=$SECONDS
for i in "${!names[@]}"; do
    echo
    echo "== [$((i + 1))/${#names[@]}] ${names[$i]}: ${descriptions[$i]}"
    start=$SECONDS
    set +e
    (set -e; eval "${commands[$i]}")
    status=$?
    set -e
    if [ "$status" -eq 0 ]; then result=passed; else result=FAILED; fi
    results+=("$result")
    times+=("$(elapsed_since "$start")")
    echo "== ${names[$i]} $result in ${times[$i]}"
    [ "$result" = passed ] || break
done

echo
echo "== Summary"
printf '   %-10s %-8s %s\n' stage result time
for i in "${!names[@]}"; do
    printf '   %-10s %-8s %s\n' "${names[$i]}" "${results[$i]:-not run}" "${times[$i]:-}"
done
printf '   %-10s %-8s %s\n' total "" "$(elapsed_since "$run_start")"
[ "${TONVALE_HARDENING:-1}" != 0 ] || echo "   (TONVALE_HARDENING=0: sanitizer and fuzzing stages skipped)"

for result in "${results[@]}"; do
    [ "$result" = passed ] || exit 1
done
