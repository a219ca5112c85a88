#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

/** A grid of text buttons bound to a choice parameter: button i stands for the plain
    value i. A click sets the parameter as one complete gesture; the selection (each
    button's toggle state) only ever follows the parameter, whoever changed it. */
class ChoiceButtons final : public juce::Component
{
public:
    ChoiceButtons (juce::RangedAudioParameter& parameter, const juce::StringArray& labels, int columns);
    ~ChoiceButtons() override;

    void resized() override;

private:
    void select (float plainValue);

    juce::OwnedArray<juce::TextButton> buttons;
    const int columns;
    juce::ParameterAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChoiceButtons)
};
