#pragma once

#include "TonvaleProcessor.h"

#include <string>

/** White-box access for tests: the note memory, and raw parameter values that no
    public setter lets through (out of range, or halfway between two integers). */
struct TonvaleProcessorTestAccess
{
    using Table = std::array<std::array<std::int32_t, 128>, 16>;

    static const Table& keyMap (const TonvaleProcessor& p) { return p.keyMap; }
    static const Table& noteRefCount (const TonvaleProcessor& p) { return p.noteRefCount; }
    static const juce::MidiBuffer& outputEvents (const TonvaleProcessor& p) { return p.outputEvents; }

    /** Empty when every key maps to -1 or a note 0 to 127 and every count equals the
        number of keys mapped to its note; otherwise the first broken fact. */
    static std::string checkNoteMemory (const TonvaleProcessor& p)
    {
        for (size_t channel = 0; channel < 16; ++channel)
        {
            std::array<int, 128> keysPerNote {};

            for (size_t key = 0; key < 128; ++key)
            {
                const auto note = p.keyMap[channel][key];
                if (note < -1 || note > 127)
                    return "channel " + std::to_string (channel) + " key " + std::to_string (key)
                           + " maps to " + std::to_string (note);
                if (note >= 0)
                    ++keysPerNote[(size_t) note];
            }

            for (size_t note = 0; note < 128; ++note)
                if (p.noteRefCount[channel][note] != keysPerNote[note])
                    return "channel " + std::to_string (channel) + " note " + std::to_string (note)
                           + " counts " + std::to_string (p.noteRefCount[channel][note]) + " but "
                           + std::to_string (keysPerNote[note]) + " keys sound it";
        }

        return {};
    }

    /** Stores `raw` as the parameter's value exactly as given, bypassing its range.
        Defined in TonvaleProcessorTestAccess.cpp, for the programs that use it. */
    static void setRawValue (juce::AudioParameterChoice& parameter, float raw);
    static void setRawValue (juce::AudioParameterInt& parameter, float raw);
};
