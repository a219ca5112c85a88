#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <cstring>

namespace test_common
{
/** Sets a parameter to a plain value as a host does. */
inline void setPlain (juce::RangedAudioParameter& parameter, float plainValue)
{
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (plainValue));
}

/** A quiet NaN with the given bit pattern, such as 0x7fc00001. */
inline float nanWithBits (std::uint32_t bits)
{
    float value;
    std::memcpy (&value, &bits, sizeof value);
    return value;
}

/** The plain value a host reads back from a parameter: its normalised value, which JUCE
    always snaps into the range, converted back. */
inline int hostValue (const juce::RangedAudioParameter& parameter)
{
    return juce::roundToInt (parameter.convertFrom0to1 (parameter.getValue()));
}

/** Sets one of the processor's four parameters, chosen by pick, to a value in its range
    chosen by pick, as the editor or automation does between blocks; pick (lo, hi) gives a
    whole number from lo to hi. */
template <typename Processor, typename Pick>
void changeOneParameter (Processor& processor, Pick&& pick)
{
    switch (pick (0, 3))
    {
        case 0:
            *processor.rootParam = pick (0, 11);
            break;
        case 1:
            *processor.scaleParam = pick (0, 13);
            break;
        case 2:
            *processor.layoutParam = pick (0, 2);
            break;
        default:
            *processor.octaveParam = pick (-3, 3);
            break;
    }
}
} // namespace test_common
