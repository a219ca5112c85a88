#!/usr/bin/env bash
# The MIDI engine's tests and the MIDI fuzzer's seeds under Valgrind's memcheck, which
# reports reads of bytes never written (such as JUCE's keyboard state reading past the
# end of a cut note message) that the sanitizer builds do not look for. Any error fails
# the stage. About a minute; runs on its own too. It reuses the test suite's tree.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

./scripts/setup.sh

echo "building the MIDI engine's tests in build/tests (Debug)"
configure_tree tests
build_tree tests --parallel "$(nproc)" --target processor_tests midi_engine_fuzzer

# Add --track-origins=yes to find where an unwritten byte came from (twice as slow).
memcheck=(valgrind --tool=memcheck --error-exitcode=1 --quiet)

# All but the test that waits for given milliseconds, which Valgrind's pace upsets, and
# the host-NaN test, for which JUCE's Debug build logs an assertion per NaN (the other
# stages run it).
echo "running the MIDI engine's tests under memcheck"
"${memcheck[@]}" build/tests/tests/processor/processor_tests --gtest_brief=1 \
    --gtest_filter='EngineTest.*:MidiEngine*:MidiBufferAppend*:-EngineTest.QueuedNotesAreSpreadOverTheBlockByTheirTimeStamps:*NaN*'

echo "running the MIDI fuzzer's seeds under memcheck"
"${memcheck[@]}" build/tests/tests/fuzz/midi_engine_fuzzer tests/fuzz/corpus/midi_engine_fuzzer
