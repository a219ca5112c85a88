#pragma once

#include "MouseEvents.h"
#include "ParameterChanges.h"
#include "TonvaleProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace editor_test
{
using test_common::mouseAt;
using test_common::setPlain;

/** The notes the on-screen keyboard has queued, merged into an empty block exactly as
    the processor merges them into the host's events at the start of processBlock. */
inline std::vector<juce::MidiMessage> takeQueuedInput (TonvaleProcessor& processor)
{
    juce::MidiBuffer buffer;
    processor.keyboardState.processNextMidiBuffer (buffer, 0, 512, true);

    std::vector<juce::MidiMessage> messages;
    for (const auto metadata : buffer)
        messages.push_back (metadata.getMessage());
    return messages;
}

/** Runs one block of the processor with the given host events; returns what it sent out. */
inline std::vector<juce::MidiMessage> runBlock (TonvaleProcessor& processor, juce::MidiBuffer hostEvents = {})
{
    juce::AudioBuffer<float> audio (2, 512);
    processor.processBlock (audio, hostEvents);

    std::vector<juce::MidiMessage> messages;
    for (const auto metadata : hostEvents)
        messages.push_back (metadata.getMessage());
    return messages;
}

struct Note
{
    bool on;
    int channel;
    int note;
    int velocity;

    bool operator== (const Note& other) const
    {
        return on == other.on && channel == other.channel && note == other.note && velocity == other.velocity;
    }
};

inline std::ostream& operator<< (std::ostream& os, const Note& n)
{
    return os << (n.on ? "on" : "off") << " ch" << n.channel << " note " << n.note << " vel " << n.velocity;
}

inline std::vector<Note> notesOf (const std::vector<juce::MidiMessage>& messages)
{
    std::vector<Note> notes;
    for (const auto& m : messages)
        if (m.isNoteOnOrOff())
            notes.push_back ({ m.isNoteOn(), m.getChannel(), m.getNoteNumber(), (int) m.getVelocity() });
    return notes;
}

inline juce::Image render (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}
} // namespace editor_test
