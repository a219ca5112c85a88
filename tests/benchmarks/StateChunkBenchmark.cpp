// Restoring a chunk and saving the state that follows, against JUCE's own parseXML of
// the same text: whatever a chunk holds, the first may cost only a small multiple of the
// second. Compare the two per chunk shape within one run.

#include "StateChunkGuards.h"
#include "TonvaleProcessor.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
enum Shape
{
    oneCrowdedElement, // the root with 40,000 empty attributes: refused
    fullestAccepted, // 505 unknown children of 64 attributes each, the most a chunk may hold
    deepestAccepted // 8 chains of unknown elements nested as deep as a chunk may nest them
};

std::string attributes (int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += " a" + std::to_string (i) + "=\"\"";
    return text;
}

std::string makeText (Shape shape)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Tonvale editorWidth=\"620\"";

    if (shape == oneCrowdedElement)
        text += attributes (40000);

    text += "><PARAM id=\"layout\" value=\"0.0\"/><PARAM id=\"octave\" value=\"0.0\"/>"
            "<PARAM id=\"root\" value=\"0.0\"/><PARAM id=\"scale\" value=\"1.0\"/>";

    if (shape == fullestAccepted)
    {
        const auto child = "<X" + attributes (64) + "/>";
        for (int i = 0; i < 505; ++i)
            text += child;
    }

    if (shape == deepestAccepted)
    {
        // Below the root, 31 levels: 61 '<' a chain, 495 with the rest of the document.
        std::string chain;
        for (int level = 0; level < 30; ++level)
            chain += "<N a=\"1\">";
        chain += "<N a=\"1\"/>";
        for (int level = 0; level < 30; ++level)
            chain += "</N>";

        for (int i = 0; i < 8; ++i)
            text += chain;
    }

    return text + "</Tonvale>";
}

juce::MemoryBlock makeChunk (const std::string& text)
{
    juce::MemoryBlock chunk;
    chunk.append (StateChunkGuards::magic.data(), StateChunkGuards::magic.size());
    const auto length = juce::ByteOrder::swapIfBigEndian ((juce::uint32) text.size());
    chunk.append (&length, 4);
    chunk.append (text.data(), text.size());
    chunk.append ("", 1);
    return chunk;
}

const char* labelOf (Shape shape)
{
    switch (shape)
    {
        case oneCrowdedElement:
            return "40000 attributes on the root";
        case fullestAccepted:
            return "505 elements of 64 attributes";
        case deepestAccepted:
            return "8 chains nested 32 deep";
    }
    return "";
}

void parseXmlBaseline (benchmark::State& state)
{
    const auto shape = (Shape) state.range (0);
    const auto text = juce::String::fromUTF8 (makeText (shape).c_str());

    for (auto _ : state)
    {
        auto xml = juce::parseXML (text);
        benchmark::DoNotOptimize (xml.get());
    }

    state.SetLabel (labelOf (shape));
}

void restoreAndSave (benchmark::State& state)
{
    const auto shape = (Shape) state.range (0);
    const auto chunk = makeChunk (makeText (shape));

    TonvaleProcessor processor;
    juce::MemoryBlock saved;

    for (auto _ : state)
    {
        processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
        processor.getStateInformation (saved);
        benchmark::DoNotOptimize (saved.getData());
    }

    state.SetLabel (labelOf (shape));
    state.counters["saved bytes"] = (double) saved.getSize();
}
} // namespace

BENCHMARK (parseXmlBaseline)->Arg (oneCrowdedElement)->Arg (fullestAccepted)->Arg (deepestAccepted)->Unit (benchmark::kMicrosecond);
BENCHMARK (restoreAndSave)->Arg (oneCrowdedElement)->Arg (fullestAccepted)->Arg (deepestAccepted)->Unit (benchmark::kMicrosecond);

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
