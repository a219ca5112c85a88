#pragma once

#include "TonvaleProcessor.h"

/** White-box access for tests: the note memory, and raw parameter values that no
    public setter lets through (out of range, or halfway between two integers). */
struct TonvaleProcessorTestAccess
{
    using Table = std::array<std::array<std::int32_t, 128>, 16>;

    static const Table& keyMap (const TonvaleProcessor& p) { return p.keyMap; }
    static const Table& noteRefCount (const TonvaleProcessor& p) { return p.noteRefCount; }
    static const juce::MidiBuffer& outputEvents (const TonvaleProcessor& p) { return p.outputEvents; }

    /** Stores `raw` as the parameter's value exactly as given, bypassing its range. */
    static void setRawValue (juce::AudioParameterChoice& parameter, float raw);
    static void setRawValue (juce::AudioParameterInt& parameter, float raw);
};
