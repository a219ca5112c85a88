// processBlock on arbitrary MIDI (malformed and truncated messages, key bytes of 128
// and more, system exclusive, buffers out of position order), with parameter changes,
// on-screen keyboard notes and restarts between blocks. Checked after every block: the
// note memory's invariants, no note message with a byte outside 0 to 127, every note-on
// matched by exactly one later note-off, every other message passed on unchanged and in
// order, silent audio, and the same output, note memory and keys shown held as
// ReferenceEngine, the engine written the straightforward way.
#include "FuzzInput.h"
#include "ReferenceEngine.h"
#include "TonvaleProcessorTestAccess.h"

#include <algorithm>
#include <array>
#include <vector>

namespace
{
using Event = std::pair<int, std::vector<std::uint8_t>>;

bool carriesKey (const std::uint8_t* data, int size)
{
    return size > 0 && data[0] >= 0x80 && data[0] < 0xb0;
}

std::vector<Event> eventsOtherThanNotes (const juce::MidiBuffer& buffer)
{
    std::vector<Event> events;
    for (const auto m : buffer)
        if (! carriesKey (m.data, m.numBytes))
            events.emplace_back (m.samplePosition, std::vector<std::uint8_t> (m.data, m.data + m.numBytes));
    return events;
}

/** The notes that the output stream has started and not yet ended, per channel. */
class SoundingNotes final
{
public:
    void forgetAll()
    {
        for (auto& channel : sounding)
            channel.fill (false);
    }

    void follow (const juce::MidiBuffer& output)
    {
        for (const auto m : output)
        {
            const auto* d = m.data;
            const int channel = d[0] & 0x0f;

            if (carriesKey (d, m.numBytes))
            {
                fuzzRequire (m.numBytes == 3, "a note message of the wrong length went out");
                fuzzRequire (d[1] < 128 && d[2] < 128, "a note message with a byte outside 0 to 127 went out");

                auto& on = sounding[(size_t) channel][d[1]];
                const int type = d[0] & 0xf0;

                if (type == 0x90)
                {
                    fuzzRequire (d[2] > 0, "a note-on of velocity 0 went out");
                    fuzzRequire (! on, "a second note-on without a note-off went out");
                    on = true;
                }
                else if (type == 0x80)
                {
                    fuzzRequire (on, "a note-off for a note that is not sounding went out");
                    on = false;
                }
                else
                {
                    fuzzRequire (on, "aftertouch for a note that is not sounding went out");
                }
            }
            else if ((d[0] & 0xf0) == 0xb0 && d[0] < 0xf0 && m.numBytes >= 2 && (d[1] == 120 || d[1] == 123))
            {
                // The channel's memory is forgotten without note-offs.
                sounding[(size_t) channel].fill (false);
            }
        }
    }

    /** Starts again from the notes the processor counts as sounding. */
    void takeFrom (const TonvaleProcessor& processor)
    {
        for (int channel = 0; channel < 16; ++channel)
            for (int note = 0; note < 128; ++note)
                sounding[(size_t) channel][(size_t) note] =
                    TonvaleProcessorTestAccess::noteRefCount (processor)[(size_t) channel][(size_t) note] > 0;
    }

    void requireMatches (const TonvaleProcessor& processor) const
    {
        for (int channel = 0; channel < 16; ++channel)
            for (int note = 0; note < 128; ++note)
                fuzzRequire (sounding[(size_t) channel][(size_t) note]
                                 == (TonvaleProcessorTestAccess::noteRefCount (processor)[(size_t) channel][(size_t) note] > 0),
                             "the output's sounding notes differ from the note counts");
    }

private:
    std::array<std::array<bool, 128>, 16> sounding {};
};

void addEvent (FuzzInput& in, juce::MidiBuffer& buffer, int blockSize, bool outOfOrder)
{
    const int position = in.below (blockSize + 1);
    std::uint8_t bytes[64] {};
    int size = 0;

    switch (in.below (6))
    {
        case 0:
        case 1:
        case 2: // a note message: any key and value byte, sometimes cut short
        {
            static constexpr std::uint8_t types[] { 0x80, 0x90, 0xa0 };
            const auto type = types[in.below (3)];
            bytes[0] = (std::uint8_t) (type | in.below (16));
            const auto key = in.byte();
            bytes[1] = in.below (8) == 0 ? key : (std::uint8_t) (key & 0x7f);
            bytes[2] = in.byte();
            size = in.below (8) == 0 ? 1 + in.below (2) : 3;
            break;
        }
        case 3: // all sound off or all notes off
            bytes[0] = (std::uint8_t) (0xb0 | in.below (16));
            bytes[1] = in.below (2) == 0 ? 120 : 123;
            bytes[2] = in.byte();
            size = 3;
            break;
        default: // anything at all: controllers, system exclusive, running status, meta
            size = (int) in.take (bytes, (std::size_t) (1 + in.below ((int) sizeof (bytes))));
            break;
    }

    if (size <= 0)
        return;

    // Out of order: written after the last event whatever its position, bytes as they are.
    if (outOfOrder)
        test_common::writeAtEnd (buffer, { position, std::vector<std::uint8_t> (bytes, bytes + size) });
    else
        buffer.addEvent (bytes, size, position);
}

void changeParameter (FuzzInput& in, TonvaleProcessor& processor)
{
    auto* parameter = processor.getParameters()[in.below (processor.getParameters().size())];
    parameter->setValueNotifyingHost ((float) in.byte() / 255.0f);
}

/** Queues the note on both keyboard states; false when they may have stamped it with
    different milliseconds. */
bool useOnScreenKeyboard (FuzzInput& in, TonvaleProcessor& processor, ReferenceEngine& reference)
{
    const int key = in.below (128);
    const bool press = in.below (2) == 0;
    const auto before = juce::Time::getMillisecondCounter();

    for (auto* state : { &processor.keyboardState, &reference.keyboardState })
    {
        if (press)
            state->noteOn (1, key, 0.8f);
        else
            state->noteOff (1, key, 0.0f);
    }

    return juce::Time::getMillisecondCounter() == before;
}

void runBlock (FuzzInput& in, TonvaleProcessor& processor, ReferenceEngine& reference, juce::MidiBuffer& midi, SoundingNotes& sounding, bool stampsMayDiffer)
{
    // A block of no samples puts every queued note at position 0, whatever its stamp.
    int numSamples = in.below (4) == 0 ? 0 : 1 + in.below (256);
    if (stampsMayDiffer)
        numSamples = 0;

    juce::AudioBuffer<float> audio (2, numSamples);
    for (int c = 0; c < audio.getNumChannels(); ++c)
        juce::FloatVectorOperations::fill (audio.getWritePointer (c), 0.5f, numSamples);

    // What passes through is each message as addEvent stores it, in position order.
    juce::MidiBuffer asStored;
    for (const auto m : midi)
        asStored.addEvent (m.data, m.numBytes, m.samplePosition);
    const auto passedBefore = eventsOtherThanNotes (asStored);
    const bool inOrder = std::is_sorted (midi.cbegin(), midi.cend(), [] (const auto& a, const auto& b)
                                         { return a.samplePosition < b.samplePosition; });
    juce::MidiBuffer referenceMidi (midi);

    processor.processBlock (audio, midi);
    reference.processBlock (referenceMidi, numSamples);

    fuzzRequire (test_common::toEvents (midi) == test_common::toEvents (referenceMidi),
                 "the output differs from the reference engine's");
    fuzzRequire (TonvaleProcessorTestAccess::keyMap (processor) == reference.keyMap
                     && TonvaleProcessorTestAccess::noteRefCount (processor) == reference.noteRefCount,
                 "the note memory differs from the reference engine's");
    for (int channel = 1; channel <= 16; ++channel)
        for (int key = 0; key < 128; ++key)
            fuzzRequire (processor.keyboardState.isNoteOn (channel, key) == reference.keyboardState.isNoteOn (channel, key),
                         "the keys shown held differ from the reference engine's");

    fuzzRequire (audio.getMagnitude (0, numSamples) == 0.0f, "the audio output is not silent");
    fuzzRequire (eventsOtherThanNotes (midi) == passedBefore, "a message other than a note changed, moved or went missing");

    const auto broken = TonvaleProcessorTestAccess::checkNoteMemory (processor);
    fuzzRequire (broken.empty(), "note memory invariant broken:", broken.c_str());

    // The output is in position order, and a host buffer out of order is mapped in its own
    // order, so only an ordered block's output tells the story of the notes step by step.
    if (inOrder)
    {
        sounding.follow (midi);
        sounding.requireMatches (processor);
    }
    else
    {
        sounding.takeFrom (processor);
    }
    midi.clear();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    FuzzInput in (data, size);
    TonvaleProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    ReferenceEngine reference (processor);

    SoundingNotes sounding;
    juce::MidiBuffer midi;
    const int blockSize = 256;
    bool stampsMayDiffer = false;

    while (! in.isExhausted())
    {
        switch (in.below (16))
        {
            case 0:
                changeParameter (in, processor);
                break;
            case 1:
                if (! useOnScreenKeyboard (in, processor, reference))
                    stampsMayDiffer = true;
                break;
            case 2:
            case 3:
                runBlock (in, processor, reference, midi, sounding, stampsMayDiffer);
                stampsMayDiffer = false;
                break;
            case 4:
                processor.prepareToPlay (48000.0, blockSize);
                reference.prepareToPlay();
                midi.clear();
                sounding.forgetAll();
                break;
            case 15:
                addEvent (in, midi, blockSize, true);
                break;
            default:
                addEvent (in, midi, blockSize, false);
                break;
        }
    }

    runBlock (in, processor, reference, midi, sounding, stampsMayDiffer);
    return 0;
}
