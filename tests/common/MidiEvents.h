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

inline std::vector<Event> toEvents (const juce::MidiBuffer& buffer)
{
    std::vector<Event> events;
    for (const auto metadata : buffer)
        events.push_back ({ metadata.samplePosition, { metadata.data, metadata.data + metadata.numBytes } });
    return events;
}
} // namespace test_common
