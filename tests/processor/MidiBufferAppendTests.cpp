// The engine writes juce::MidiBuffer's storage itself (MidiBufferAppend.h). These pin
// that to JUCE's own reading and writing of the buffer, so a JUCE that changes its layout
// or its rule for a message's length fails here.
#include "MidiBufferAppend.h"
#include "MidiEvents.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>

using test_common::Event;
using test_common::toEvents;

TEST (MidiBufferAppend, JucesIteratorReadsBackWhatWasWritten)
{
    std::vector<std::uint8_t> longSysex (300, 0x11);
    longSysex.front() = 0xf0;
    longSysex.back() = 0xf7;
    // The largest event JUCE handles: its size arithmetic takes 16 bits for header and bytes.
    std::vector<std::uint8_t> largest (65535 - 6, 0x22);
    largest.front() = 0xf0;
    largest.back() = 0xf7;

    // In position order, as the engine appends: extreme positions, shared positions, and
    // every size from one byte to the largest a buffer can hold.
    const std::vector<Event> events {
        { INT_MIN, { 0xf8 } },
        { -1, { 0xc1, 0x05 } },
        { 0, { 0x90, 0x3c, 0x64 } },
        { 0, { 0x80, 0x3c, 0x00 } },
        { 7, { 0xf0, 0x7e, 0x7f, 0x09, 0x01, 0x02, 0x03, 0x04, 0xf7 } },
        { 7, longSysex },
        { 0x12345678, { 0xff, 0x51, 0x03, 0x07, 0xa1, 0x20 } },
        { 0x12345678, largest },
        { INT_MAX, { 0xb0, 0x7b, 0x00 } },
    };

    juce::MidiBuffer appended, added;
    for (const auto& e : events)
    {
        appendMidiEvent (appended, e.bytes.data(), (int) e.bytes.size(), e.position);
        added.addEvent (e.bytes.data(), (int) e.bytes.size(), e.position);
    }

    EXPECT_EQ (toEvents (appended), events);
    EXPECT_EQ (appended.getNumEvents(), (int) events.size());
    EXPECT_EQ (appended.getFirstEventTime(), INT_MIN);
    EXPECT_EQ (appended.getLastEventTime(), INT_MAX);

    // Byte for byte what JUCE's own writer stores for the same events.
    ASSERT_EQ (appended.data.size(), added.data.size());
    EXPECT_TRUE (appended.data == added.data);

    // JUCE's own insertion keeps working on a buffer written this way.
    appended.addEvent (events[2].bytes.data(), 3, 3);
    auto expected = events;
    expected.insert (expected.begin() + 4, { 3, events[2].bytes });
    EXPECT_EQ (toEvents (appended), expected);
}

TEST (MidiBufferAppend, MessageLengthIsTheOneAddEventStores)
{
    // What addEvent keeps of `bytes` offered with `offered` bytes: 0 when it keeps nothing.
    const auto stored = [] (const std::vector<std::uint8_t>& bytes, int offered)
    {
        juce::MidiBuffer buffer;
        buffer.addEvent (bytes.data(), offered, 0);
        return buffer.isEmpty() ? 0 : (*buffer.cbegin()).numBytes;
    };

    struct Case
    {
        const char* what;
        std::vector<std::uint8_t> bytes;
        int length;
    };

    const Case cases[] {
        { "note-on", { 0x90, 0x3c, 0x64 }, 3 },
        { "note-on cut to two bytes", { 0x90, 0x3c }, 2 },
        { "note-on with a byte too many", { 0x90, 0x3c, 0x64, 0x01 }, 3 },
        { "program change with bytes too many", { 0xc0, 0x05, 0x06, 0x07 }, 2 },
        { "clock", { 0xf8, 0x00, 0x00 }, 1 },
        { "song position", { 0xf2, 0x10, 0x20, 0x30 }, 3 },
        { "no status byte", { 0x40, 0x10, 0x20 }, 0 },
        { "system exclusive", { 0xf0, 0x01, 0x02, 0xf7, 0x05 }, 4 },
        { "system exclusive without its end", { 0xf0, 0x01, 0x02 }, 3 },
        { "an 0xf7 on its own", { 0xf7, 0x01, 0xf7 }, 3 },
        // JUCE takes a meta event's length from the variable-length number right after 0xff.
        { "meta event", { 0xff, 0x02, 0xaa, 0xbb, 0xcc, 0xdd }, 5 },
        { "meta event with a two-byte number", { 0xff, 0x81, 0x00, 0x01, 0x02 }, 5 },
        { "meta event cut short", { 0xff, 0x10, 0x01 }, 3 },
        { "meta event alone", { 0xff }, 1 },
        { "meta event whose number never ends", { 0xff, 0x85, 0x85, 0x85, 0x85, 0x85 }, 2 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (midiEventLength (c.bytes.data(), (int) c.bytes.size()), c.length) << c.what;
        EXPECT_EQ (stored (c.bytes, (int) c.bytes.size()), c.length) << c.what << " (JUCE)";
    }

    // And for any bytes at all, offered in any length from 1 up.
    std::mt19937 random (7u);
    for (int i = 0; i < 20000; ++i)
    {
        std::vector<std::uint8_t> bytes ((size_t) std::uniform_int_distribution<int> (1, 12) (random));
        for (auto& b : bytes)
            b = (std::uint8_t) std::uniform_int_distribution<int> (0, 255) (random);

        // Half the time a first byte with a rule of its own.
        static constexpr std::uint8_t special[] { 0xf0, 0xf7, 0xff };
        if (random() % 2 == 0)
            bytes[0] = special[random() % 3];

        const int offered = std::uniform_int_distribution<int> (1, (int) bytes.size()) (random);
        ASSERT_EQ (midiEventLength (bytes.data(), offered), stored (bytes, offered))
            << ::testing::PrintToString (Event { 0, bytes }) << " offered " << offered;
    }
}
