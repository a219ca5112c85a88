#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <iomanip>
#include <ostream>
#include <vector>

namespace test_common
{
/** One MIDI event as raw bytes at a sample position; what tests feed in and expect out. */
struct Event
{
    int position = 0;
    std::vector<std::uint8_t> bytes;

    bool operator== (const Event& other) const { return position == other.position && bytes == other.bytes; }
    bool operator!= (const Event& other) const { return ! operator== (other); }
};

inline std::ostream& operator<< (std::ostream& os, const Event& e)
{
    os << "@" << e.position << " [";
    for (size_t i = 0; i < e.bytes.size(); ++i)
        os << (i == 0 ? "" : " ") << std::hex << std::uppercase << std::setw (2) << std::setfill ('0') << (int) e.bytes[i]
           << std::dec;
    return os << "]";
}

inline juce::MidiBuffer toBuffer (const std::vector<Event>& events)
{
    juce::MidiBuffer buffer;
    for (const auto& e : events)
        buffer.addEvent (e.bytes.data(), (int) e.bytes.size(), e.position);
    return buffer;
}

/** Writes `e` after the buffer's last event whatever its position, in JUCE's layout (a
    32-bit position, a 16-bit size, the bytes), as a host that hands over a buffer out of
    position order would; the bytes are kept as given, not cut to the message's length. */
inline void writeAtEnd (juce::MidiBuffer& buffer, const Event& e)
{
    const auto position = (juce::int32) e.position;
    const auto size = (juce::uint16) e.bytes.size();
    buffer.data.addArray (reinterpret_cast<const juce::uint8*> (&position), (int) sizeof (position));
    buffer.data.addArray (reinterpret_cast<const juce::uint8*> (&size), (int) sizeof (size));
    buffer.data.addArray (e.bytes.data(), (int) e.bytes.size());
}

inline std::vector<Event> toEvents (const juce::MidiBuffer& buffer)
{
    std::vector<Event> events;
    for (const auto metadata : buffer)
        events.push_back ({ metadata.samplePosition, { metadata.data, metadata.data + metadata.numBytes } });
    return events;
}
} // namespace test_common
