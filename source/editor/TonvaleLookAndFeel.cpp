/*
 * Draws the editor's buttons and resize corner from one shared font set and the editor palette,
 * ignoring any colour set on a button. The constructor makes Cousine the default sans-serif face
 * and sets the window background. drawButtonText asks getCaptionFont for a size that fits the
 * button, and drawButtonBackground marks the toggle state with a solid fill.
 */
#include "TonvaleLookAndFeel.h"

#include "EditorColours.h"

namespace
{
const juce::Colour lightPressed { 0xffd4d4d4 };
const juce::Colour dark { 0xff262626 };

constexpr float cornerSize = 4.0f;
constexpr float captionPoints = 10.5f;
constexpr float smallestCaptionPoints = 7.5f;
constexpr float captionKerning = 0.06f;
constexpr float shrunkCaptionKerning = 0.02f;
constexpr float captionPadding = 8.0f;
} // namespace

TonvaleLookAndFeel::TonvaleLookAndFeel()
    : fonts (getBrandFonts())
{
    setDefaultSansSerifTypeface (fonts->cousineRegular);
    setColour (juce::ResizableWindow::backgroundColourId, EditorColours::background);
}

TonvaleLookAndFeel::~TonvaleLookAndFeel() = default;

void TonvaleLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto area = button.getLocalBounds().toFloat().reduced (0.5f);

    // A selected button is a solid light fill with no outline, and drawButtonText then draws its
    // caption in the background colour so it stays readable.
    if (button.getToggleState())
    {
        g.setColour (shouldDrawButtonAsDown ? lightPressed : EditorColours::primaryText);
        g.fillRoundedRectangle (area, cornerSize);
        return;
    }

    // Unselected buttons are outlines only, filled dark just while pressed.
    if (shouldDrawButtonAsDown)
    {
        g.setColour (dark);
        g.fillRoundedRectangle (area, cornerSize);
    }

    g.setColour (shouldDrawButtonAsHighlighted ? EditorColours::secondaryText : dark);
    g.drawRoundedRectangle (area, cornerSize, 1.0f);
}

void TonvaleLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool shouldDrawButtonAsHighlighted, bool)
{
    const auto selected = button.getToggleState();
    const auto caption = button.getButtonText();

    g.setFont (getCaptionFont (caption, (float) button.getWidth(), selected));

    if (selected)
        g.setColour (EditorColours::background);
    else
        g.setColour (shouldDrawButtonAsHighlighted ? EditorColours::primaryText : EditorColours::secondaryText);

    g.drawText (caption, button.getLocalBounds().toFloat(), juce::Justification::centred, false);
}

juce::Font TonvaleLookAndFeel::getCaptionFont (const juce::String& caption, float buttonWidth, bool selected) const
{
    const auto available = buttonWidth - captionPadding;
    const auto font = fonts->makeFont (captionPoints, selected, captionKerning);
    const auto textWidth = getStringWidth (font, caption);

    // Example: a 60-wide button leaves 52. If a caption is 65 wide at 10.5 points, it gets 52 ×
    // 10.5 / 65 = 8.4 points, taking width to scale with size.
    if (textWidth <= available)
        return font;

    // One step, not measured again. A caption can only be wider than a negative
    // width while itself 0 wide, which gets the smallest size too.
    const auto points = textWidth > 0.0f ? juce::jmax (smallestCaptionPoints, available * captionPoints / textWidth)
                                         : smallestCaptionPoints;
    return fonts->makeFont (points, selected, shrunkCaptionKerning);
}

void TonvaleLookAndFeel::drawCornerResizer (juce::Graphics& g, int w, int h, bool isMouseOver, bool isMouseDragging)
{
    g.setColour (isMouseOver || isMouseDragging ? EditorColours::secondaryText : EditorColours::outline);

    // Two parallel diagonal strokes end 3 pixels in from the bottom-right corner. For a 16 by 16
    // corner the lengths are 9.6 and 4.8, and the longer stroke runs from (3.4, 13) to (13, 3.4).
    const auto right = (float) w - 3.0f;
    const auto bottom = (float) h - 3.0f;
    const auto side = (float) juce::jmin (w, h);

    for (const auto length : { 0.6f * side, 0.3f * side })
        g.drawLine (right - length, bottom, right, bottom - length, 1.0f);
}
