// processBlock next to two baselines on the same blocks, in the same run:
//  - copyAndSwap: the least a JUCE MIDI plug-in written the usual way does, copying the
//    block's events into a second juce::MidiBuffer with addEvent and swapping (addEvent
//    searches from the buffer's start, so this grows with the square of the events);
//  - linearCopy: a plain copy of the block's bytes into a reused buffer, the floor.
// Blocks of 512 samples with 1 to 2,048 note events, and a block that presses all 128
// keys again while they are held. At the end a table gives each case's time per block
// and processBlock's ratios to both baselines.

#include "TonvaleProcessor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace
{
constexpr int blockSize = 512;

// Blocks timed together, so that reading the clock costs nothing next to them.
constexpr int eventsPerBatch = 2048;

struct Case
{
    std::string name;
    int events;
    bool retrigger; // all 128 keys held, and the block presses each again
};

/** `count` note events: a note-on for each of count / 2 distinct (channel, key) pairs in
    the first half of the block and their note-offs in the second, so that every block
    leaves the note memory as it found it. An odd count adds one note-on on channel 16
    in even blocks and its note-off in odd ones. */
juce::MidiBuffer makeNotes (int count, int blockIndex)
{
    juce::MidiBuffer block;
    const int pairs = count / 2;

    for (int i = 0; i < pairs; ++i)
    {
        const int channel = 1 + i % 15;
        const int key = 36 + (i / 15) % 56;
        const int onAt = i * (blockSize / 2) / pairs;

        block.addEvent (juce::MidiMessage::noteOn (channel, key, (juce::uint8) 100), onAt);
        block.addEvent (juce::MidiMessage::noteOff (channel, key, (juce::uint8) 0), onAt + blockSize / 2);
    }

    if (count % 2 != 0)
        block.addEvent (blockIndex % 2 == 0 ? juce::MidiMessage::noteOn (16, 60, (juce::uint8) 100)
                                            : juce::MidiMessage::noteOff (16, 60, (juce::uint8) 0),
                        blockSize - 1);

    return block;
}

/** A note-on for each of the 128 keys of channel 1, spread over the block. */
juce::MidiBuffer makeAllKeys()
{
    juce::MidiBuffer block;
    for (int key = 0; key < 128; ++key)
        block.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) 90), key * blockSize / 128);
    return block;
}

/** A batch of host buffers refilled before each timed run, outside the time, as the
    host refills its buffer before each block. A host keeps one buffer, where the output of
    the retrigger block (longer than its input) is copied back after the first block; with
    a buffer per block it hands over its storage instead, sparing that copy (about 2 KiB). */
struct Blocks
{
    explicit Blocks (const Case& c)
    {
        const int count = std::max (1, eventsPerBatch / c.events);
        for (int i = 0; i < count; ++i)
            originals.push_back (c.retrigger ? makeAllKeys() : makeNotes (c.events, i));
        buffers.resize (originals.size());
    }

    void refill()
    {
        for (size_t i = 0; i < buffers.size(); ++i)
        {
            buffers[i].data.clearQuick();
            buffers[i].data.addArray (originals[i].data.getRawDataPointer(), originals[i].data.size());
        }
    }

    std::vector<juce::MidiBuffer> originals, buffers;
};

/** Times `body` on each batch of blocks; the "blocks" counter says how many a batch has. */
template <typename Body>
void timeBatches (benchmark::State& state, Blocks& blocks, int eventsPerBlock, Body&& body)
{
    for (auto _ : state)
    {
        blocks.refill();
        const auto start = std::chrono::steady_clock::now();
        for (auto& buffer : blocks.buffers)
            body (buffer);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime (std::chrono::duration<double> (end - start).count());
    }

    const auto batch = (std::int64_t) blocks.buffers.size();
    state.SetItemsProcessed (state.iterations() * batch * eventsPerBlock);
    state.counters["blocks"] = (double) batch;
}

void processBlock (benchmark::State& state, const Case& c)
{
    TonvaleProcessor processor;
    *processor.layoutParam = 2; // all keys: every key plays a note
    processor.prepareToPlay (48000.0, blockSize);

    juce::AudioBuffer<float> audio (2, blockSize);

    if (c.retrigger)
    {
        auto held = makeAllKeys();
        processor.processBlock (audio, held);
    }

    Blocks blocks (c);
    timeBatches (state, blocks, c.events, [&] (juce::MidiBuffer& midi)
                 {
        processor.processBlock (audio, midi);
        benchmark::DoNotOptimize (midi.data.getRawDataPointer()); });
}

void copyAndSwap (benchmark::State& state, const Case& c)
{
    juce::MidiBuffer out;
    Blocks blocks (c);
    timeBatches (state, blocks, c.events, [&] (juce::MidiBuffer& midi)
                 {
        out.clear();
        for (const auto m : midi)
            out.addEvent (m.data, m.numBytes, m.samplePosition);
        midi.swapWith (out);
        benchmark::DoNotOptimize (midi.data.getRawDataPointer()); });
}

void linearCopy (benchmark::State& state, const Case& c)
{
    juce::MidiBuffer out;
    Blocks blocks (c);
    timeBatches (state, blocks, c.events, [&] (juce::MidiBuffer& midi)
                 {
        out.data.clearQuick();
        out.data.addArray (midi.data.getRawDataPointer(), midi.data.size());
        benchmark::DoNotOptimize (out.data.getRawDataPointer()); });
}

/** The console output, then a table of the three per case with processBlock's ratios,
    from the medians of the repetitions. */
class TableReporter final : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns (runs);

        for (const auto& run : runs)
        {
            if (run.error_occurred)
                continue;

            const auto perBlock = run.GetAdjustedRealTime() / run.counters.at ("blocks").value;

            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[run.run_name.function_name] = perBlock;
            else if (run.run_type == Run::RT_Iteration)
                medians.emplace (run.run_name.function_name, perBlock); // a single repetition
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();

        std::printf ("\nTime per block (median), and processBlock's ratios to the baselines:\n");
        std::printf ("%-14s %14s %14s %14s %10s %10s %12s\n", "block", "processBlock", "copyAndSwap", "linearCopy", "vs c&s", "vs copy", "ns/event");

        for (const auto& c : cases)
        {
            const auto find = [&] (const char* what)
            {
                const auto found = medians.find (std::string (what) + "/" + c.name);
                return found != medians.end() ? found->second : 0.0;
            };

            const auto p = find ("processBlock"), s = find ("copyAndSwap"), l = find ("linearCopy");
            if (p > 0 && s > 0 && l > 0)
                std::printf ("%-14s %11.0f ns %11.0f ns %11.0f ns %9.3fx %9.1fx %12.2f\n", c.name.c_str(), p, s, l, p / s, p / l, p / c.events);
        }
    }

    std::vector<Case> cases;

private:
    std::map<std::string, double> medians; // ns per block
};
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    // Repetitions interleaved at random, so that a busy moment of the machine weighs on
    // all three alike; flags given on the command line come later and win.
    std::vector<char*> args { argv[0] };
    std::string defaults[] { "--benchmark_repetitions=9", "--benchmark_enable_random_interleaving=true", "--benchmark_min_time=0.1", "--benchmark_display_aggregates_only=true" };
    for (auto& flag : defaults)
        args.push_back (flag.data());
    args.insert (args.end(), argv + 1, argv + argc);

    int count = (int) args.size();
    benchmark::Initialize (&count, args.data());
    if (benchmark::ReportUnrecognizedArguments (count, args.data()))
        return 1;

    TableReporter reporter;
    for (const int events : { 1, 16, 128, 1024, 2048 })
        reporter.cases.push_back ({ "notes:" + std::to_string (events), events, false });
    reporter.cases.push_back ({ "retrigger:128", 128, true });

    for (const auto& c : reporter.cases)
    {
        benchmark::RegisterBenchmark (("processBlock/" + c.name).c_str(), processBlock, c)->UseManualTime();
        benchmark::RegisterBenchmark (("copyAndSwap/" + c.name).c_str(), copyAndSwap, c)->UseManualTime();
        benchmark::RegisterBenchmark (("linearCopy/" + c.name).c_str(), linearCopy, c)->UseManualTime();
    }

    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    return 0;
}
