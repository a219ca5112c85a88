#pragma once

#include "TonvaleEditorContent.h"
#include "TonvaleLookAndFeel.h"
#include "TonvaleProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

/** The plug-in's window: a dark background with one 620 by 510 canvas scaled onto it.
    It keeps the host's resizes within its limits and aspect ratio and remembers its
    width in the processor, so the next window opens at the same size. */
class TonvaleEditor final : public juce::AudioProcessorEditor
{
public:
    explicit TonvaleEditor (TonvaleProcessor& processor);
    ~TonvaleEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    static constexpr int designWidth = 620;
    static constexpr int designHeight = 510;
    static constexpr int minimumWidth = 465;
    static constexpr int minimumHeight = 382;
    static constexpr int maximumWidth = 1240;
    static constexpr int maximumHeight = 1020;
    static constexpr int defaultWidth = 620;

    /** The canvas the window scales; see TonvaleEditorContent.h. */
    using Content = TonvaleEditorContent;

private:
    TonvaleProcessor& processorRef;
    TonvaleLookAndFeel lookAndFeel;
    Content content;

    friend struct TonvaleEditorTestAccess;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TonvaleEditor)
};
