// processBlock against the least any MIDI plug-in must do: copy the block's events into a
// second buffer and swap. Compare the two per event count within one run.

#include "TonvaleProcessor.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
constexpr int blockSize = 512;

/** `count` note events in one block: a note-on for each of count / 2 distinct
    (channel, key) pairs in the first half, their note-offs in the second. */
juce::MidiBuffer makeBlock (int count)
{
    juce::MidiBuffer block;
    const int pairs = count / 2;

    for (int i = 0; i < pairs; ++i)
    {
        const int channel = 1 + i % 16;
        const int key = 36 + (i / 16) % 56;
        const int onAt = i * (blockSize / 2) / pairs;

        block.addEvent (juce::MidiMessage::noteOn (channel, key, (juce::uint8) 100), onAt);
        block.addEvent (juce::MidiMessage::noteOff (channel, key, (juce::uint8) 0), onAt + blockSize / 2);
    }

    return block;
}

/** Times `body` alone in each iteration; `prepare` runs first, untimed. */
template <typename Prepare, typename Body>
void timeEachIteration (benchmark::State& state, Prepare&& prepare, Body&& body)
{
    for (auto _ : state)
    {
        prepare();
        const auto start = std::chrono::steady_clock::now();
        body();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime (std::chrono::duration<double> (end - start).count());
    }

    state.SetItemsProcessed (state.iterations() * state.range (0));
}

void processBlock (benchmark::State& state)
{
    const auto events = makeBlock ((int) state.range (0));

    TonvaleProcessor processor;
    *processor.layoutParam = 2; // all keys: every event is mapped, none dropped
    processor.prepareToPlay (48000.0, blockSize);

    juce::AudioBuffer<float> audio (2, blockSize);
    juce::MidiBuffer midi;

    timeEachIteration (
        state,
        [&]
        {
            // The host refills its buffer between blocks; that is not ours to time.
            midi.clear();
            midi.addEvents (events, 0, -1, 0);
        },
        [&]
        {
            processor.processBlock (audio, midi);
            benchmark::DoNotOptimize (midi.data.getRawDataPointer());
        });
}

void copyAndSwapBaseline (benchmark::State& state)
{
    auto in = makeBlock ((int) state.range (0));
    juce::MidiBuffer out;

    timeEachIteration (
        state,
        [] {},
        [&]
        {
            out.clear();
            for (const auto m : in)
                out.addEvent (m.data, m.numBytes, m.samplePosition);
            in.swapWith (out);
            benchmark::DoNotOptimize (in.data.getRawDataPointer());
        });
}
} // namespace

BENCHMARK (copyAndSwapBaseline)->Arg (16)->Arg (128)->Arg (1024)->UseManualTime();
BENCHMARK (processBlock)->Arg (16)->Arg (128)->Arg (1024)->UseManualTime();

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
