// setStateInformation on arbitrary bytes: it never crashes, and either changes nothing
// or leaves a processor whose next saved chunk restores to the same state.
#include "FuzzInput.h"
#include "StateChunkGuards.h"
#include "TonvaleProcessor.h"

#include <climits>
#include <cstring>

namespace
{
// Returns the chunk getStateInformation writes, so that two states can be compared byte for byte.
juce::MemoryBlock save (TonvaleProcessor& processor)
{
    juce::MemoryBlock chunk;
    processor.getStateInformation (chunk);
    return chunk;
}

juce::String chunkText (const juce::MemoryBlock& chunk)
{
    // Drops the first 8 bytes and the last byte and reads the rest as UTF-8; used only to print
    // saved chunks in failure messages.
    return juce::String::fromUTF8 (static_cast<const char*> (chunk.getData()) + 8, (int) chunk.getSize() - 9);
}

void requireSameState (TonvaleProcessor& a, TonvaleProcessor& b, const char* chunks)
{
    fuzzRequire (a.getRoot() == b.getRoot(), "restoring the saved chunk gives another root:", chunks);
    // Scales are compared by address, so the two processors match only when both refer to the same
    // scale object.
    fuzzRequire (&a.getScale() == &b.getScale(), "restoring the saved chunk gives another scale:", chunks);
    fuzzRequire (a.getLayout() == b.getLayout(), "restoring the saved chunk gives another layout:", chunks);
    fuzzRequire (a.getOctave() == b.getOctave(), "restoring the saved chunk gives another octave:", chunks);
    fuzzRequire (a.editorWidth.load() == b.editorWidth.load(), "restoring the saved chunk gives another width:", chunks);

    // Parameters are compared by index, which works because both processors are of one class and
    // list their parameters in the same order.
    for (int i = 0; i < a.getParameters().size(); ++i)
        fuzzRequire (a.getParameters()[i]->getValue() == b.getParameters()[i]->getValue(),
                     "restoring the saved chunk gives another normalised value:",
                     chunks);
}

void requireValuesInRange (TonvaleProcessor& p)
{
    // These ranges must hold after any input, whether the chunk was accepted or not.
    fuzzRequire (p.getRoot() >= 0 && p.getRoot() <= 11, "root index out of range");
    fuzzRequire (p.getLayout() >= 0 && p.getLayout() <= 2, "layout out of range");
    fuzzRequire (p.getOctave() >= -3 && p.getOctave() <= 3, "octave out of range");

    for (auto* parameter : p.getParameters())
    {
        const auto value = parameter->getValue();
        fuzzRequire (value >= 0.0f && value <= 1.0f, "normalised parameter value outside 0 to 1");
    }
}

// Settings away from the defaults, so that a chunk which leaves something out shows
// whether the old value was kept.
void setDistinctState (TonvaleProcessor& p)
{
    // convertTo0to1 maps each plain value through that parameter's own range into the normalised
    // value setValueNotifyingHost takes.
    p.rootParam->setValueNotifyingHost (p.rootParam->convertTo0to1 (7.0f));
    p.scaleParam->setValueNotifyingHost (p.scaleParam->convertTo0to1 (11.0f));
    p.layoutParam->setValueNotifyingHost (p.layoutParam->convertTo0to1 (2.0f));
    p.octaveParam->setValueNotifyingHost (p.octaveParam->convertTo0to1 (-2.0f));
    // The width is not a parameter, so it is set directly; this lets the test see whether a chunk
    // keeps or replaces it.
    p.editorWidth = 777;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // setStateInformation takes an int size, so larger inputs cannot be passed on.
    if (size > (std::size_t) INT_MAX)
        return 0;

    TonvaleProcessor processor;
    setDistinctState (processor);

    const auto before = save (processor);
    // A ValueTree copy refers to the same shared tree, and == compares identity, so this tells
    // afterwards whether the tree was replaced, not just whether its values changed.
    const auto treeBefore = processor.apvts.state;

    processor.setStateInformation (data, (int) size);

    const auto after = save (processor);
    requireValuesInRange (processor);

    // A rejected chunk must leave everything as it was, the width included.
    if (processor.apvts.state == treeBefore)
    {
        fuzzRequire (after == before, "a rejected chunk changed the saved state");
        return 0;
    }

    // An accepted chunk must be longer than 8 bytes and begin with the guard's magic bytes; &&
    // keeps memcmp from running on shorter inputs.
    fuzzRequire (size > 8 && std::memcmp (data, StateChunkGuards::magic.data(), StateChunkGuards::magic.size()) == 0, "a chunk without the header was accepted");

    // A second fresh processor, so restoring the saved chunk starts from the defaults and not from
    // the fuzzed state.
    TonvaleProcessor reopened;
    const auto freshTree = reopened.apvts.state;
    reopened.setStateInformation (after.getData(), (int) after.getSize());
    const auto again = save (reopened);
    const auto texts = chunkText (after) + "\nrestored and saved again:\n" + chunkText (again);

    // The same identity test as above: the tree must have been replaced, meaning the processor's
    // own saved chunk is accepted.
    fuzzRequire (reopened.apvts.state != freshTree, "the saved chunk was not accepted:", texts.toRawUTF8());
    requireSameState (processor, reopened, texts.toRawUTF8());
    // Save, restore, save again must give identical bytes.
    fuzzRequire (again == after, "the saved chunk does not restore to itself:", texts.toRawUTF8());

    // Saving is repeatable: nothing drifts between two saves of one state.
    fuzzRequire (save (processor) == after, "two saves of one state differ");
    return 0;
}
