#pragma once

#include "MidiEvents.h"
#include "TonvaleProcessor.h"
#include "TonvaleProcessorTestAccess.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using test_common::Event;
using test_common::toBuffer;
using test_common::toEvents;

// Channels are 1 to 16 as on the wire; the bytes are written out by hand so the tests
// do not lean on the same JUCE factories as the code under test.
inline Event noteOn (int channel, int key, int velocity, int position)
{
    return { position, { (std::uint8_t) (0x90 + channel - 1), (std::uint8_t) key, (std::uint8_t) velocity } };
}

inline Event noteOff (int channel, int key, int velocity, int position)
{
    return { position, { (std::uint8_t) (0x80 + channel - 1), (std::uint8_t) key, (std::uint8_t) velocity } };
}

inline Event polyAftertouch (int channel, int key, int pressure, int position)
{
    return { position, { (std::uint8_t) (0xa0 + channel - 1), (std::uint8_t) key, (std::uint8_t) pressure } };
}

inline Event controller (int channel, int number, int value, int position)
{
    return { position, { (std::uint8_t) (0xb0 + channel - 1), (std::uint8_t) number, (std::uint8_t) value } };
}

/** A prepared processor driven block by block, as a host drives it. */
class EngineTest : public ::testing::Test
{
protected:
    void SetUp() override { processor.prepareToPlay (48000.0, blockSize); }

    std::vector<Event> process (const std::vector<Event>& in, int numSamples = blockSize)
    {
        juce::AudioBuffer<float> audio (2, numSamples);
        audio.clear();
        auto midi = toBuffer (in);
        processor.processBlock (audio, midi);
        return toEvents (midi);
    }

    const TonvaleProcessorTestAccess::Table& keyMap() const { return TonvaleProcessorTestAccess::keyMap (processor); }
    const TonvaleProcessorTestAccess::Table& refCount() const { return TonvaleProcessorTestAccess::noteRefCount (processor); }

    /** True when no key of any channel is mapped and no note is counted. */
    bool memoryIsEmpty() const
    {
        for (int ch = 0; ch < 16; ++ch)
            for (int n = 0; n < 128; ++n)
                if (keyMap()[(size_t) ch][(size_t) n] != -1 || refCount()[(size_t) ch][(size_t) n] != 0)
                    return false;
        return true;
    }

    static constexpr int blockSize = 512;
    TonvaleProcessor processor;
};
