#pragma once

#include "BrandFonts.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** Minus and plus buttons either side of an integer parameter's value text. Each click
    moves the value one step within the range as a complete gesture; any change of the
    parameter repaints the text, which is read from the parameter on every paint. */
class OctaveStepper final : public juce::Component
{
public:
    explicit OctaveStepper (juce::AudioParameterInt& parameter);
    ~OctaveStepper() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    int currentValue() const;
    void stepDown();
    void stepUp();

    juce::AudioParameterInt& param;
    juce::TextButton minus { "-" };
    juce::TextButton plus { "+" };
    std::shared_ptr<BrandFonts> fonts;
    juce::ParameterAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OctaveStepper)
};
