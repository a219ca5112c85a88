/*
 * Builds the editor canvas: button grids bound to the root, scale and layout parameters, an octave
 * stepper, the keyboard, and painted titles, row labels, a hint area and a footer. resized places
 * every child and hintArea in canvas units measured from the right margin, and paint positions
 * several texts from those bounds, so it relies on resized having run. A per-frame poll compares
 * four parameter values with those last seen and repaints only hintArea and the keyboard when one
 * differs.
 */
#include "TonvaleEditorContent.h"

#include "ContentTexts.h"
#include "EditorColours.h"
#include "ParameterIds.h"
#include "ScaleSpeller.h"

namespace
{
constexpr int margin = 28;
// Left edge of the control rows, leaving room for the 70-unit row labels painted from the margin.
constexpr int rowsLeft = 104;

const juce::Colour noteLineText { 0xffcfcfcf };

juce::AudioParameterInt& octaveParameter (TonvaleProcessor& processor)
{
    // The octave parameter must exist and be an AudioParameterInt for this dereference to hold.
    return *dynamic_cast<juce::AudioParameterInt*> (processor.apvts.getParameter (ParameterIds::octave));
}
} // namespace

// Column counts give the root buttons one row of 12, the scale buttons rows of 7 and the layout
// buttons one row of 3.
TonvaleEditorContent::TonvaleEditorContent (TonvaleProcessor& p)
    : processor (p),
      fonts (getBrandFonts()),
      rootButtons (*p.apvts.getParameter (ParameterIds::root), rootButtonLabels(), 12),
      scaleButtons (*p.apvts.getParameter (ParameterIds::scale), scaleButtonLabels(), 7),
      layoutButtons (*p.apvts.getParameter (ParameterIds::layout), layoutButtonLabels(), 3),
      octaveStepper (octaveParameter (p)),
      keyboard (p),
      vblank (this, [this]
              { pollParameters(); })
{
    addAndMakeVisible (rootButtons);
    addAndMakeVisible (scaleButtons);
    addAndMakeVisible (layoutButtons);
    addAndMakeVisible (octaveStepper);
    addAndMakeVisible (keyboard);
}

TonvaleEditorContent::~TonvaleEditorContent() = default;

void TonvaleEditorContent::resized()
{
    const float right = (float) getWidth() - (float) margin;
    const auto from = [] (float value)
    { return juce::roundToInt (value); };

    // At width 620, right is 592, so the root and scale rows span 488 units from x 104.
    rootButtons.setBounds (rowsLeft, 100, from (right - (float) rowsLeft), 30);
    scaleButtons.setBounds (rowsLeft, 144, from (right - (float) rowsLeft), 64);
    layoutButtons.setBounds (rowsLeft, 222, 252, 30);
    // Right-aligned to the margin: x 496 at width 620.
    octaveStepper.setBounds (from (right - 96.0f), 222, 96, 30);
    // Not a child but an area that paint fills and pollParameters repaints: x 28 to 592 at width
    // 620, as is the keyboard below.
    hintArea = { margin, 276, from (right - (float) margin), 56 };
    keyboard.setBounds (margin, 346, from (right - (float) margin), 128);
}

void TonvaleEditorContent::pollParameters()
{
    const int root = processor.getRoot();
    // The scale is compared as its raw stored value rounded to an int, since getScale gives a
    // Scale rather than an index.
    const int scale = juce::roundToInt (processor.apvts.getRawParameterValue (ParameterIds::scale)->load());
    const int layout = processor.getLayout();
    const int octave = processor.getOctave();

    // Unchanged values cost four reads a frame and no repaint.
    if (root == lastRoot && scale == lastScale && layout == lastLayout && octave == lastOctave)
        return;

    lastRoot = root;
    lastScale = scale;
    lastLayout = layout;
    lastOctave = octave;

    // Only the hint area and the keyboard show these values; the controls follow
    // their parameters on their own.
    repaint (hintArea);
    keyboard.repaint();
}

void TonvaleEditorContent::paint (juce::Graphics& g)
{
    const float right = (float) getWidth() - (float) margin;
    const int xr = juce::roundToInt (right);
    const int bottom = getHeight();

    const auto labelFont = fonts->makeFont (10.0f, false, 0.12f);

    g.fillAll (EditorColours::background);

    const juce::String title ("TONVALE");
    const auto titleFont = fonts->makeTitleFont (38.0f);
    g.setColour (EditorColours::primaryText);
    g.setFont (titleFont);
    g.drawSingleLineText (title, margin, 62, juce::Justification::left);
    // The underline is as wide as the title text and sits 8 units under the baseline at 62.
    g.fillRect (juce::Rectangle<float> ((float) margin, 70.0f, getStringWidth (titleFont, title), 4.0f));

    g.setFont (fonts->makeLogoFont (17.0f));
    g.drawSingleLineText ("quarnith.", xr, 62, juce::Justification::right);

    g.setColour (EditorColours::secondaryText);
    g.setFont (labelFont);
    g.drawSingleLineText ("SCALE MAPPER", xr, 74, juce::Justification::right);

    const auto rowLabel = [&g] (const char* text, const juce::Component& row)
    {
        // Each label takes the row's y and a fixed 30-unit height, so SCALE sits beside the top 30
        // units of its 64-unit grid.
        g.drawText (text, juce::Rectangle<float> ((float) margin, (float) row.getY(), 70.0f, 30.0f), juce::Justification::centredLeft, true);
    };

    rowLabel ("ROOT", rootButtons);
    rowLabel ("SCALE", scaleButtons);
    rowLabel ("KEYS", layoutButtons);

    // Ends 12 units left of the stepper: 82 back, 70 wide.
    g.drawText ("OCTAVE",
                juce::Rectangle<float> ((float) (octaveStepper.getX() - 82), (float) octaveStepper.getY(), 70.0f, (float) octaveStepper.getHeight()),
                juce::Justification::centredRight,
                true);

    const Scale& scale = processor.getScale();
    const int root = processor.getRoot();
    const auto names = spellScale (root, scale);

    const auto hint = hintArea.toFloat();
    // Heading and hint share the first 30 units, one left-justified and the other right; the note
    // line takes the 24 units left below a 2-unit gap.
    const auto headingArea = hint.withHeight (30.0f);

    g.setColour (EditorColours::primaryText);
    g.setFont (fonts->makeTitleFont (24.0f));
    g.drawText (scaleHeading (names, scale), headingArea, juce::Justification::centredLeft, false);

    const int layout = processor.getLayout();
    g.setColour (EditorColours::secondaryText);
    g.setFont (labelFont);
    g.drawText (layoutHint (scale, layout), headingArea, juce::Justification::centredRight, false);

    g.setColour (noteLineText);
    g.setFont (fonts->makeFont (14.0f, false, 0.0f));
    g.drawText (noteLine (names),
                juce::Rectangle<float> (hint.getX(), hint.getY() + 32.0f, hint.getWidth(), std::max (0.0f, hint.getHeight() - 32.0f)),
                juce::Justification::centredLeft,
                false);

    g.setColour (EditorColours::faintText);
    g.setFont (fonts->makeFont (9.5f, false, 0.12f));
    // The version macro is a string literal, so it joins the V at compile time.
    g.drawSingleLineText ("V" JucePlugin_VersionString, margin, bottom - 16, juce::Justification::left);
    g.drawSingleLineText ("QUARNITH.COM", xr, bottom - 16, juce::Justification::right);
}
