// The engine against ReferenceEngine (tests/common), the same rules written the
// straightforward way, on one long seeded random stream: block by block the same bytes
// at the same positions, the same note memory and the same keys shown held.
#include "MidiTestHelpers.h"
#include "ParameterChanges.h"
#include "ReferenceEngine.h"

#include <random>
#include <string>

namespace
{
using Bytes = std::vector<std::uint8_t>;

class RandomMidi final
{
public:
    explicit RandomMidi (std::uint32_t seed)
        : random (seed)
    {
    }

    int pick (int lo, int hi) { return std::uniform_int_distribution<int> (lo, hi) (random); }
    bool oneIn (int n) { return pick (1, n) == 1; }

    /** Any message a host or a broken host could send, notes most often. Few channels
        and a narrow key range, so keys collide, retrigger and share notes. */
    Bytes message()
    {
        const auto ch = (std::uint8_t) (oneIn (10) ? pick (0, 15) : pick (0, 2));
        const auto key = (std::uint8_t) (oneIn (20) ? pick (0, 127) : pick (36, 96));
        const auto any = [this]
        { return (std::uint8_t) pick (0, 255); };
        const auto low = [this]
        { return (std::uint8_t) pick (0, 127); };

        const int kind = pick (0, 99);

        if (kind < 30) // note-on, a few with velocity bytes above 127; never 102, the on-screen keyboard's
        {
            const int velocity = oneIn (20) ? pick (128, 255) : pick (1, 127);
            return { (std::uint8_t) (0x90 | ch), key, (std::uint8_t) (velocity == 102 ? 101 : velocity) };
        }
        if (kind < 46)
            return { (std::uint8_t) (0x80 | ch), key, oneIn (20) ? any() : low() };
        if (kind < 52)
            return { (std::uint8_t) (0x90 | ch), key, 0 };
        if (kind < 58)
            return { (std::uint8_t) (0xa0 | ch), key, any() };
        if (kind < 62) // all sound off or all notes off, now and then cut to two bytes
        {
            Bytes m { (std::uint8_t) (0xb0 | ch), (std::uint8_t) (oneIn (2) ? 120 : 123), low() };
            if (oneIn (3))
                m.pop_back();
            return m;
        }
        if (kind < 67)
            return { (std::uint8_t) (0xb0 | ch), low(), low() };
        if (kind < 70)
        {
            static constexpr std::uint8_t types[] { 0xc0, 0xd0, 0xe0 };
            const auto type = types[pick (0, 2)];
            return type == 0xe0 ? Bytes { (std::uint8_t) (type | ch), low(), low() } : Bytes { (std::uint8_t) (type | ch), low() };
        }
        if (kind < 75) // a note message cut short, or naming a key above 127
        {
            static constexpr std::uint8_t types[] { 0x80, 0x90, 0xa0 };
            Bytes m { (std::uint8_t) (types[pick (0, 2)] | ch), oneIn (2) ? key : (std::uint8_t) pick (128, 255), any() };
            if (! oneIn (4))
                m.resize ((size_t) pick (1, 2));
            return m;
        }
        if (kind < 79) // system exclusive: short, long, unterminated, or ended early
        {
            Bytes m { 0xf0, 0x7d };
            const int body = oneIn (2) ? pick (0, 4) : pick (7, 40);
            for (int i = 0; i < body; ++i)
                m.push_back (low());
            switch (pick (0, 3))
            {
                case 0:
                    break;
                case 1:
                    m.insert (m.begin() + 2, 0xf7);
                    break;
                default:
                    m.push_back (0xf7);
                    break;
            }
            return m;
        }
        if (kind < 85) // real-time and system common messages
        {
            static const Bytes system[] { { 0xf8 }, { 0xfa }, { 0xfb }, { 0xfc }, { 0xfe }, { 0xf6 }, { 0xf4 }, { 0xf9 }, { 0xf1, 0x35 }, { 0xf2, 0x10, 0x20 }, { 0xf3, 0x05 }, { 0xf7 } };
            return system[(size_t) pick (0, (int) std::size (system) - 1)];
        }
        if (kind < 88) // meta events, as JUCE stores them, some broken
        {
            static const Bytes meta[] { { 0xff, 0x2f, 0x00 }, { 0xff, 0x51, 0x03, 0x07, 0xa1, 0x20 }, { 0xff }, { 0xff, 0x01, 0x85 }, { 0xff, 0x01, 0x81, 0x00, 0x41 }, { 0xff, 0x06, 0x09, 0x41 } };
            return meta[(size_t) pick (0, (int) std::size (meta) - 1)];
        }
        if (kind < 92) // a channel message cut short
        {
            static constexpr std::uint8_t types[] { 0xb0, 0xc0, 0xd0, 0xe0 };
            Bytes m { (std::uint8_t) (types[pick (0, 3)] | ch), low() };
            m.resize ((size_t) pick (1, 2));
            return m;
        }
        if (kind < 96) // longer than its status says (only a buffer written by hand keeps that)
            return { (std::uint8_t) (pick (0x80, 0xef)), key, low(), low(), low() };

        return { low(), low() }; // no status byte
    }

    std::mt19937 random;
};

std::string describe (const std::vector<Event>& events)
{
    std::string text;
    for (const auto& e : events)
        text += ::testing::PrintToString (e) + " ";
    return text;
}

/** Queues one note of the on-screen keyboard on both keyboard states. Each stamps it
    with the millisecond counter: true when both surely read the same millisecond. */
bool queueOnBoth (bool press, int key, juce::MidiKeyboardState& a, juce::MidiKeyboardState& b)
{
    const auto before = juce::Time::getMillisecondCounter();

    for (auto* state : { &a, &b })
    {
        if (press)
            state->noteOn (1, key, 0.8f);
        else
            state->noteOff (1, key, 0.0f);
    }

    return juce::Time::getMillisecondCounter() == before;
}
} // namespace

TEST (MidiEngineComparison, MatchesTheStraightforwardEngineBlockByBlock)
{
    TonvaleProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    ReferenceEngine reference (processor);

    RandomMidi r (20240917u);

    // Kept from block to block, as JUCE's VST3 wrapper keeps its buffer.
    juce::MidiBuffer hostBuffer;
    bool stampsDiffer = false;

    // Proof that the stream reached what it is meant to reach.
    int outOfOrderBlocks = 0, spreadScreenNotes = 0, longerOutputs = 0, restarts = 0;

    for (int block = 0; block < 6000; ++block)
    {
        // Between blocks: parameter changes (so held keys are released under other
        // values), the on-screen keyboard, and now and then a restart.
        while (r.oneIn (4))
            test_common::changeOneParameter (processor, [&r] (int lo, int hi)
                                             { return r.pick (lo, hi); });

        if (r.oneIn (10))
        {
            for (int i = r.pick (1, 3); i > 0; --i)
            {
                if (! queueOnBoth (r.oneIn (2), r.oneIn (8) ? r.pick (0, 127) : r.pick (48, 83), processor.keyboardState, reference.keyboardState))
                    stampsDiffer = true;

                if (r.oneIn (3))
                    juce::Thread::sleep (r.pick (1, 3));
            }
        }

        if (r.oneIn (300))
        {
            processor.prepareToPlay (48000.0, 512);
            reference.prepareToPlay();
            ++restarts;
        }

        // A block of 0 or 1 samples puts every queued note at position 0, whatever its stamp.
        static constexpr int oddSizes[] { 0, 1, 2, 37, 1024 };
        const int numSamples = stampsDiffer ? 0 : r.oneIn (8) ? oddSizes[r.pick (0, 4)]
                                                              : 512;
        stampsDiffer = false;

        std::vector<Event> in;
        const int count = r.oneIn (60) ? r.pick (100, 400) : r.oneIn (4) ? r.pick (0, 3)
                                                                         : r.pick (4, 40);
        for (int i = 0; i < count; ++i)
        {
            int position = r.pick (0, std::max (0, numSamples - 1));
            if (r.oneIn (3))
                position = position / 64 * 64; // many events share a position
            else if (r.oneIn (40))
                position = r.oneIn (2) ? -r.pick (1, 20) : numSamples + r.pick (0, 50);
            in.push_back ({ position, r.message() });
        }

        // Mostly a buffer in position order, as juce::MidiBuffer keeps one; sometimes the
        // bytes a host wrote out of order; sometimes a new buffer object.
        const bool outOfOrder = r.oneIn (5);
        juce::MidiBuffer freshBuffer;
        auto& midi = r.oneIn (10) ? freshBuffer : hostBuffer;
        midi.clear();
        for (const auto& e : in)
        {
            if (outOfOrder)
                test_common::writeAtEnd (midi, e);
            else
                midi.addEvent (e.bytes.data(), (int) e.bytes.size(), e.position);
        }

        juce::MidiBuffer referenceMidi (midi);
        const int inputBytes = midi.data.size();

        juce::AudioBuffer<float> audio (2, numSamples);
        processor.processBlock (audio, midi);
        reference.processBlock (referenceMidi, numSamples);

        const auto out = toEvents (midi);
        ASSERT_EQ (out, toEvents (referenceMidi)) << "block " << block << ", " << numSamples << " samples, in: " << describe (in);
        ASSERT_EQ (TonvaleProcessorTestAccess::keyMap (processor), reference.keyMap) << "block " << block;
        ASSERT_EQ (TonvaleProcessorTestAccess::noteRefCount (processor), reference.noteRefCount) << "block " << block;

        for (int ch = 1; ch <= 16; ++ch)
            for (int key = 0; key < 128; ++key)
                ASSERT_EQ (processor.keyboardState.isNoteOn (ch, key), reference.keyboardState.isNoteOn (ch, key))
                    << "block " << block << " channel " << ch << " key " << key << ", in: " << describe (in);

        if (outOfOrder && count > 1)
            ++outOfOrderBlocks;
        if (midi.data.size() > inputBytes)
            ++longerOutputs;
        for (const auto& e : out)
            if (e.position > 0 && e.bytes[0] == 0x90 && e.bytes[2] == 102)
                ++spreadScreenNotes;
    }

    EXPECT_GT (outOfOrderBlocks, 500);
    EXPECT_GT (longerOutputs, 50);
    EXPECT_GT (spreadScreenNotes, 10);
    EXPECT_GT (restarts, 5);
}
