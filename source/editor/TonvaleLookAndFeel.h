#pragma once

#include "BrandFonts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The editor's look: JUCE's dark V4 scheme with a near-black window, flat outlined
    text buttons whose toggle state marks the selected choice, captions in Cousine that
    shrink to fit, and a two-stroke resize corner. Button colour settings are ignored. */
class TonvaleLookAndFeel final : public juce::LookAndFeel_V4
{
public:
    TonvaleLookAndFeel();
    ~TonvaleLookAndFeel() override;

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawCornerResizer (juce::Graphics& g, int w, int h, bool isMouseOver, bool isMouseDragging) override;

    /** The caption font for a button this wide: 10.5 points with kerning 0.06 if the
        caption fits in the width less 8, otherwise scaled down by the overflow (not
        below 7.5 points) with the tighter kerning 0.02. Bold when selected. */
    juce::Font getCaptionFont (const juce::String& caption, float buttonWidth, bool selected) const;

private:
    std::shared_ptr<BrandFonts> fonts;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TonvaleLookAndFeel)
};
