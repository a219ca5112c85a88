#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <memory>

/** The built Tonvale.vst3, found and loaded the way a VST3 host does it. */
namespace HostedPlugin
{
/** Takes the bundle path from "--tonvale-vst3=PATH" (removed from argv) or the
    TONVALE_VST3 environment variable; otherwise the path the build compiled in. */
void takeBundlePathFrom (int& argc, char** argv);

juce::File bundle();

/** The bundle's module binary inside Contents/, or an invalid file where the platform's
    bundle layout is not known here. */
juce::File moduleBinary();

/** The description the VST3 format reads from the bundle; scanned once per run. */
const juce::PluginDescription& description();

std::unique_ptr<juce::AudioPluginInstance> createInstance (double sampleRate = 48000.0, int blockSize = 512);
} // namespace HostedPlugin

/** A fresh hosted instance for every test, prepared for 48 kHz and 512-sample blocks. */
class HostedPluginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        plugin = HostedPlugin::createInstance (sampleRate, blockSize);
        ASSERT_NE (plugin, nullptr) << "could not load " << HostedPlugin::bundle().getFullPathName();
        plugin->prepareToPlay (sampleRate, blockSize);
    }

    void TearDown() override
    {
        if (plugin != nullptr)
            plugin->releaseResources();
        plugin.reset();
    }

    /** One block through the hosted instance; `audio` is filled with noise first so a
        plug-in that leaves it alone shows. */
    juce::MidiBuffer process (juce::AudioPluginInstance& instance, const juce::MidiBuffer& in, juce::AudioBuffer<float>* audioOut = nullptr)
    {
        juce::AudioBuffer<float> audio (2, blockSize);
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            for (int i = 0; i < blockSize; ++i)
                audio.setSample (ch, i, 0.5f);

        auto midi = in;
        instance.processBlock (audio, midi);

        if (audioOut != nullptr)
            *audioOut = audio;
        return midi;
    }

    juce::MidiBuffer process (const juce::MidiBuffer& in, juce::AudioBuffer<float>* audioOut = nullptr)
    {
        return process (*plugin, in, audioOut);
    }

    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 512;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
};
