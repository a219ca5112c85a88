#pragma once

#include "KeyMapping.h"
#include "MidiEvents.h"
#include "TonvaleProcessor.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

/** The MIDI engine written the straightforward way, kept as the reference that
    TonvaleProcessor's must match byte for byte: JUCE's keyboard state merges the
    on-screen notes into the host's buffer itself, every outgoing event is placed with
    juce::MidiBuffer::addEvent (which searches the buffer from its start, so a block
    costs time quadratic in its events), and the result is swapped in. The same
    note-memory rules, the parameters read from a processor, a note memory and keyboard
    state of its own. */
class ReferenceEngine final
{
public:
    using Table = std::array<std::array<std::int32_t, 128>, 16>;

    explicit ReferenceEngine (const TonvaleProcessor& parameterSource)
        : parameters (parameterSource)
    {
        prepareToPlay();
    }

    void prepareToPlay()
    {
        for (auto& channel : keyMap)
            channel.fill (-1);
        for (auto& channel : noteRefCount)
            channel.fill (0);
        keyboardState.reset();
    }

    void processBlock (juce::MidiBuffer& midiMessages, int numSamples)
    {
        using test_common::Event;

        // JUCE's keyboard state reads three bytes of every message it is shown. It is
        // shown each host message that has them as it is and, at the same position, a
        // stand-in for each shorter one: all notes off in full for a cut all-notes-off,
        // a song-position message (which it ignores) for anything else. Stand-ins are
        // written in the host's order, sorted or not.
        std::vector<Event> host, standIns;
        juce::MidiBuffer shown;

        for (const auto m : midiMessages)
        {
            host.push_back ({ m.samplePosition, { m.data, m.data + m.numBytes } });

            Event standIn { m.samplePosition, host.back().bytes };
            if (m.numBytes < 3)
            {
                const bool allNotesOff = m.numBytes == 2 && (m.data[0] & 0xf0) == 0xb0 && m.data[1] == 123;
                standIn.bytes = allNotesOff ? std::vector<std::uint8_t> { m.data[0], 123, 0 }
                                            : std::vector<std::uint8_t> { 0xf2, 0, 0 };
            }

            test_common::writeAtEnd (shown, standIn);
            standIns.push_back (standIn);
        }

        keyboardState.processNextMidiBuffer (shown, 0, std::max (1, numSamples), true);

        // `shown` now holds the host's events with the queued notes among them. A queued
        // note lands before a host event only when that event's position is later than
        // its own, so the next host event is the first event that equals its stand-in.
        std::vector<Event> merged;
        size_t next = 0;

        for (const auto m : shown)
        {
            const Event event { m.samplePosition, { m.data, m.data + m.numBytes } };

            if (next < host.size() && event == standIns[next])
                merged.push_back (host[next++]);
            else
                merged.push_back (event);
        }

        output.clear();

        for (const auto& event : merged)
            map (event);

        midiMessages.swapWith (output);
    }

    juce::MidiKeyboardState keyboardState;
    Table keyMap {};
    Table noteRefCount {};

private:
    void map (const test_common::Event& event)
    {
        const auto* data = event.bytes.data();
        const int size = (int) event.bytes.size();
        const int position = event.position;

        // Only a buffer written by hand holds an empty event; it carries nothing.
        if (size == 0)
            return;

        const int status = data[0];
        const int type = status & 0xf0;
        const bool isChannelMessage = status >= 0x80 && status < 0xf0;
        const int channel = status & 0x0f;

        if (isChannelMessage && (type == 0x80 || type == 0x90 || type == 0xa0))
        {
            if (size < 3 || data[1] > 127)
                return;

            const int key = data[1];
            const auto value = (std::uint8_t) data[2];

            if (type == 0x90 && value != 0)
                pressKey (channel, key, value, position);
            else if (type == 0x80 || type == 0x90)
                releaseKey (channel, key, value, position);
            else if (const int mapped = keyMap[(size_t) channel][(size_t) key]; mapped >= 0)
                output.addEvent (juce::MidiMessage::aftertouchChange (channel + 1, mapped, value & 0x7f), position);

            return;
        }

        if (isChannelMessage && type == 0xb0 && size >= 2 && (data[1] == 123 || data[1] == 120))
        {
            keyMap[(size_t) channel].fill (-1);
            noteRefCount[(size_t) channel].fill (0);
        }

        output.addEvent (data, size, position);
    }

    void pressKey (int channel, int key, std::uint8_t velocity, int position)
    {
        releaseKey (channel, key, 0, position);

        const int out = mapNote (key, parameters.getRoot(), parameters.getScale(), parameters.getLayout(), parameters.getOctave());
        if (out < 0)
            return;

        auto& count = noteRefCount[(size_t) channel][(size_t) out];
        if (count > 0)
            output.addEvent (juce::MidiMessage::noteOff (channel + 1, out, (std::uint8_t) 0), position);

        ++count;
        keyMap[(size_t) channel][(size_t) key] = out;
        output.addEvent (juce::MidiMessage::noteOn (channel + 1, out, velocity), position);
    }

    void releaseKey (int channel, int key, std::uint8_t velocity, int position)
    {
        auto& mapped = keyMap[(size_t) channel][(size_t) key];
        if (mapped < 0)
            return;

        if (--noteRefCount[(size_t) channel][(size_t) mapped] == 0)
            output.addEvent (juce::MidiMessage::noteOff (channel + 1, mapped, velocity), position);

        mapped = -1;
    }

    const TonvaleProcessor& parameters;
    juce::MidiBuffer output;
};
