#include "KeyMapping.h"
#include "MidiTestHelpers.h"
#include "ParameterChanges.h"

#include <cstdint>
#include <string>

// A host may send NaN as a normalised value, and JUCE's VST3 wrapper passes it on
// unchanged. JUCE then stores whatever roundToInt makes of it, which depends on the
// NaN's payload, and reports that value clamped into the range back to the host.
// The plug-in must play, show and save that same legal value.

using test_common::hostValue;
using test_common::nanWithBits;
using test_common::setPlain;

namespace
{
using Access = TonvaleProcessorTestAccess;

struct NaNCase
{
    const char* id;
    std::uint32_t bits;
    int value; // what the host reads back, and so what the plug-in must use
    int noteForKey60; // default scale (Minor) and keys layout (white keys)
};

// Key 60 is degree 0: 60 + the root's offset (root - 12 above 6) + 12 x octave.
const NaNCase nanCases[] {
    { "root", 0x7fc00001u, 11, 59 },
    { "root", 0x7fc00002u, 11, 59 },
    { "root", 0x7fc00004u, 0, 60 },
    { "octave", 0x7fc00001u, 3, 96 },
    { "octave", 0x7fc00002u, 3, 96 },
    { "octave", 0x7fc00004u, -3, 24 },
};

enum class Delivery
{
    notifyingListeners, // the wrapper's path: setValueNotifyingHost
    valueOnly // setValue alone: no listener hears of it
};

void deliverNaN (juce::RangedAudioParameter& parameter, std::uint32_t bits, Delivery how)
{
    const auto nan = nanWithBits (bits);

    if (how == Delivery::notifyingListeners)
        parameter.setValueNotifyingHost (nan);
    else
        static_cast<juce::AudioProcessorParameter&> (parameter).setValue (nan);
}

int accessorFor (const TonvaleProcessor& p, const std::string& id)
{
    return id == "root" ? p.getRoot() : p.getOctave();
}

std::string describe (const NaNCase& c, Delivery how)
{
    return std::string (c.id) + " " + juce::String::toHexString ((juce::int64) c.bits).toStdString()
           + (how == Delivery::notifyingListeners ? " notifying" : " value only");
}
} // namespace

TEST_F (EngineTest, ANaNFromTheHostPlaysTheValueTheHostReadsBack)
{
    for (const auto& c : nanCases)
    {
        for (const auto how : { Delivery::notifyingListeners, Delivery::valueOnly })
        {
            SCOPED_TRACE (describe (c, how));

            TonvaleProcessor p;
            p.prepareToPlay (48000.0, blockSize);
            auto& parameter = *p.apvts.getParameter (c.id);
            deliverNaN (parameter, c.bits, how);

            EXPECT_EQ (hostValue (parameter), c.value);
            EXPECT_EQ (accessorFor (p, c.id), c.value);

            const int root = c.id == std::string ("root") ? c.value : 0;
            const int octave = c.id == std::string ("octave") ? c.value : 0;

            auto run = [&p] (const std::vector<Event>& in)
            {
                juce::AudioBuffer<float> audio (2, blockSize);
                auto midi = test_common::toBuffer (in);
                p.processBlock (audio, midi);
                return test_common::toEvents (midi);
            };

            EXPECT_EQ (run ({ noteOn (1, 60, 100, 0) }), (std::vector<Event> { noteOn (1, c.noteForKey60, 100, 0) }));
            EXPECT_EQ (run ({ noteOff (1, 60, 0, 0) }), (std::vector<Event> { noteOff (1, c.noteForKey60, 0, 0) }));

            // Every key, against the model with the legal values.
            for (int key = 0; key < 128; ++key)
            {
                const int out = mapNote (key, root, p.getScale(), p.getLayout(), octave);
                const auto expected = out < 0 ? std::vector<Event> {} : std::vector<Event> { noteOn (2, out, 90, 7) };
                EXPECT_EQ (run ({ noteOn (2, key, 90, 7) }), expected) << "key " << key;
            }
            EXPECT_EQ (Access::checkNoteMemory (p), "");
        }
    }
}

TEST (HostNaN, TheSavedStateHoldsTheLegalValueAndRestoresIt)
{
    for (const auto& c : nanCases)
    {
        for (const auto how : { Delivery::notifyingListeners, Delivery::valueOnly })
        {
            SCOPED_TRACE (describe (c, how));

            TonvaleProcessor source;
            deliverNaN (*source.apvts.getParameter (c.id), c.bits, how);

            juce::MemoryBlock chunk;
            source.getStateInformation (chunk);
            ASSERT_GT (chunk.getSize(), 8u);
            const auto text = juce::String (static_cast<const char*> (chunk.getData()) + 8).toLowerCase();
            EXPECT_FALSE (text.contains ("nan")) << text;
            EXPECT_FALSE (text.contains ("inf")) << text;

            // A fresh instance that starts elsewhere comes back to the value the source played.
            TonvaleProcessor fresh;
            setPlain (*fresh.rootParam, 5.0f);
            setPlain (*fresh.octaveParam, 1.0f);
            fresh.setStateInformation (chunk.getData(), (int) chunk.getSize());

            EXPECT_EQ (accessorFor (fresh, c.id), c.value);
            EXPECT_EQ (hostValue (*fresh.apvts.getParameter (c.id)), c.value);
            EXPECT_EQ (fresh.getRoot(), source.getRoot());
            EXPECT_EQ (fresh.getOctave(), source.getOctave());

            juce::MemoryBlock again;
            fresh.getStateInformation (again);
            EXPECT_EQ (again, chunk);
        }
    }
}
