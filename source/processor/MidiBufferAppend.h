#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstring>
#include <limits>

/** How many bytes of a message of at most maxBytes bytes juce::MidiBuffer::addEvent
    stores, 0 when it stores nothing (a first byte below 0x80, or no bytes at all).
    The same rule as addEvent's: system exclusive up to and including its first 0xf7;
    a meta event (0xff) as long as the variable-length number that JUCE reads right after
    the 0xff says; a channel or system message as long as its status byte says; never
    more than maxBytes. */
inline int midiEventLength (const juce::uint8* data, int maxBytes) noexcept
{
    if (maxBytes <= 0)
        return 0;

    const auto first = data[0];

    if (first == 0xf0 || first == 0xf7)
    {
        int length = 1;
        while (length < maxBytes)
            if (data[length++] == 0xf7)
                break;
        return length;
    }

    if (first == 0xff)
    {
        if (maxBytes == 1)
            return 1;

        const auto field = juce::MidiMessage::readVariableLengthValue (data + 1, maxBytes - 1);
        return juce::jmin (maxBytes, field.value + 2 + field.bytesUsed);
    }

    if (first >= 0x80)
        return juce::jmin (maxBytes, juce::MidiMessage::getMessageLengthFromFirstByte (first));

    return 0;
}

/** Writes one event of exactly numBytes bytes (1 to 65535) at the end of `buffer`.

    juce::MidiBuffer::addEvent searches its buffer from the start for every event it
    inserts, so building a block with it costs time quadratic in the events. An event
    whose position is not before the buffer's last event goes at the end anyway (addEvent
    places it after every event at the same or an earlier position), so it is written
    there directly, in the layout JUCE documents for the buffer's public `data`: a 32-bit
    sample position, a 16-bit byte count, the message's bytes, all unaligned and in the
    machine's byte order. The caller keeps positions in order; MidiBufferAppendTests
    checks that JUCE's own iterator reads back exactly what this writes. */
inline void appendMidiEvent (juce::MidiBuffer& buffer, const juce::uint8* message, int numBytes, int samplePosition)
{
    jassert (numBytes > 0 && numBytes <= std::numeric_limits<juce::uint16>::max());

    constexpr int headerBytes = (int) (sizeof (juce::int32) + sizeof (juce::uint16));
    const int offset = buffer.data.size();

    // Grows the storage only when the event does not fit in what is already allocated.
    buffer.data.insertMultiple (offset, 0, headerBytes + numBytes);

    auto* event = buffer.data.getRawDataPointer() + offset;
    juce::writeUnaligned<juce::int32> (event, samplePosition);
    juce::writeUnaligned<juce::uint16> (event + sizeof (juce::int32), (juce::uint16) numBytes);
    std::memcpy (event + headerBytes, message, (size_t) numBytes);
}
