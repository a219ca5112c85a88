#pragma once

#include "BrandFonts.h"
#include "ChoiceButtons.h"
#include "KeyboardView.h"
#include "OctaveStepper.h"
#include "TonvaleProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** Everything the editor window shows, laid out in design units on a 620 by 510
    canvas; the window scales it and names it TonvaleEditor::Content. (It is declared
    here rather than nested, because the window holds it by value.) It listens to
    nothing: it polls the parameters once per display frame and repaints only what
    depends on them. */
class TonvaleEditorContent final : public juce::Component
{
public:
    explicit TonvaleEditorContent (TonvaleProcessor& processor);
    ~TonvaleEditorContent() override;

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

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TonvaleEditorContent)
};
