#pragma once

#include "BrandFonts.h"
#include "ChoiceButtons.h"
#include "KeyboardView.h"
#include "OctaveStepper.h"
#include "Scale.h"
#include "TonvaleLookAndFeel.h"
#include "TonvaleProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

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

    /** Everything the window shows, laid out in design units; the window scales it. It
        listens to nothing: it polls the parameters once per display frame and repaints
        only what depends on them. */
    class Content final : public juce::Component
    {
    public:
        explicit Content (TonvaleProcessor& processor);
        ~Content() override;

        void paint (juce::Graphics& g) override;
        void resized() override;

        /** Runs once per display frame. */
        void pollParameters();

    private:
        TonvaleProcessor& processor;
        std::shared_ptr<BrandFonts> fonts;
        ChoiceButtons rootButtons;
        ChoiceButtons scaleButtons;
        ChoiceButtons layoutButtons;
        OctaveStepper octaveStepper;
        KeyboardView keyboard;
        int lastRoot = 0;
        int lastScale = 0;
        int lastLayout = 0;
        int lastOctave = 0;
        juce::Rectangle<int> hintArea;
        juce::VBlankAttachment vblank;

        friend struct TonvaleEditorTestAccess;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Content)
    };

private:
    TonvaleProcessor& processorRef;
    TonvaleLookAndFeel lookAndFeel;
    Content content;

    friend struct TonvaleEditorTestAccess;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TonvaleEditor)
};

/** The scale buttons' labels: every scale's short name, in table order. */
juce::StringArray scaleButtonLabels();

/** The one-line hint for a scale under a keys layout (already limited to 0 to 2). */
juce::String layoutHint (const Scale& scale, int layout);

/** The scale heading: the spelled tonic and the scale's name, upper-cased. */
juce::String scaleHeading (const std::vector<std::string>& names, const Scale& scale);

/** The spelled note names, three spaces apart. */
juce::String noteLine (const std::vector<std::string>& names);
