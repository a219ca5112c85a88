#pragma once

#include "Scale.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>

/** The plug-in: remaps the host's MIDI (and the on-screen keyboard's) onto a
    scale, keeps per-channel held-note memory, and saves and restores its state. */
class TonvaleProcessor final : public juce::AudioProcessor
{
public:
    TonvaleProcessor();
    ~TonvaleProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** Current parameter values, rounded half to even and held inside their ranges
        (0 to 11, a scale row, 0 to 2, -3 to 3); safe on any thread. */
    int getRoot() const;
    const Scale& getScale() const;
    int getLayout() const;
    int getOctave() const;

    juce::AudioProcessorValueTreeState apvts;
    juce::MidiKeyboardState keyboardState;
    std::atomic<int> editorWidth { 0 };

    juce::AudioParameterChoice* const rootParam;
    juce::AudioParameterChoice* const scaleParam;
    juce::AudioParameterChoice* const layoutParam;
    juce::AudioParameterInt* const octaveParam;

private:
    // No audio input; one stereo output "Output" that always stays silent.
    static BusesProperties makeBusesProperties();

    void mapEvent (const juce::uint8* data, int size, int samplePosition);
    int mappedNote (int key);
    void pressKey (int channel, int key, std::uint8_t velocity, int samplePosition);
    void releaseKey (int channel, int key, std::uint8_t velocity, int samplePosition);
    void resetChannel (int channel);
    void addNoteMessage (int status, int note, int value, int samplePosition);
    void addOutput (const juce::uint8* data, int size, int samplePosition);
    void handOutputTo (juce::MidiBuffer& hostBuffer);

    // keyMap[channel][inputKey]: output note the key is sounding, or -1.
    std::array<std::array<std::int32_t, 128>, 16> keyMap;
    // noteRefCount[channel][outputNote]: how many keys of the channel sound that note.
    std::array<std::array<std::int32_t, 128>, 16> noteRefCount;
    // mapNote's answer for each input key (-2: not worked out yet) under the parameter
    // values in mappedWith (the scale and layout as choices, before clamping); forgotten
    // as soon as a press reads other values.
    struct ParameterValues
    {
        int root, scaleChoice, layoutChoice, octave;
    };
    ParameterValues mappedWith {};
    bool mappingsValid = false;
    std::array<std::int16_t, 128> mappedNotes {};

    // The block's mapped events, in position order.
    juce::MidiBuffer outputEvents;

    // What processBlock shows the keyboard state, followed by the notes it adds.
    juce::MidiBuffer keyboardEvents;
    // Takes outputEvents' place when outputEvents' storage goes to the host.
    juce::MidiBuffer spareEvents;
    // Position of outputEvents' last event (it holds them in position order).
    int lastOutputPosition = 0;
    // Address of the storage last handed to the host's buffer: reserved by us, so it
    // holds any block's output within the reserved capacity. Only ever compared.
    std::uintptr_t storageLentToHost = 0;

    // Lets white-box tests check the note memory's invariants.
    friend struct TonvaleProcessorTestAccess;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TonvaleProcessor)
};
