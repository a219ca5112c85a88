#pragma once

#include "TonvaleProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <vector>

namespace editor_test
{
/** A mouse event at a point in the component's own coordinates, as JUCE delivers it;
    for a drag, the point where the button went down. */
inline juce::MouseEvent mouseAt (juce::Component& component, juce::Point<float> position, std::optional<juce::Point<float>> downAt = {})
{
    const auto now = juce::Time::getCurrentTime();
    return {juce::Desktop::getInstance().getMainMouseSource(),
            position,
            juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
            juce::MouseInputSource::defaultPressure,
            juce::MouseInputSource::defaultOrientation,
            juce::MouseInputSource::defaultRotation,
            juce::MouseInputSource::defaultTiltX,
            juce::MouseInputSource::defaultTiltY,
            &component,
            &component,
            now,
            downAt.value_or (position),
            now,
            1,
            false};
}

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
            notes.push_back ({m.isNoteOn(), m.getChannel(), m.getNoteNumber(), (int) m.getVelocity()});
    return notes;
}

inline juce::Image render (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

/** Sets a parameter to a plain value as the host would. */
inline void setPlain (juce::RangedAudioParameter& parameter, float plainValue)
{
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (plainValue));
}
} // namespace editor_test
