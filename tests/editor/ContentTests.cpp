/*
 * Checks the editor's canvas on its own: the order of its children, how their bounds follow the
 * canvas width, and when a poll repaints. A TestDesktop peer's frames drive the poll and record
 * each repaint rectangle. The text helpers are checked for button labels, layout hints, headings
 * and note lines. The painting is compared pixel by pixel against images drawn from the literal
 * texts, fonts and places, only inside areas that the canvas paints itself.
 */
#include "ContentTexts.h"
#include "EditorTestAccess.h"
#include "EditorTestUtils.h"
#include "ImageCompare.h"
#include "KeyMapping.h"
#include "ParameterIds.h"
#include "ScaleNamed.h"
#include "ScaleSpeller.h"
#include "TestDesktop.h"

#include <gtest/gtest.h>

using namespace editor_test;
using test_common::differingPixels;
using test_common::scaleNamed;
using Access = TonvaleEditorTestAccess;

namespace
{
constexpr int scaleMajor = 0;

// Each test gets a prepared processor and a canvas already at the 620 by 510 design size, so
// layouts and paints start from design coordinates.
struct ContentTest : ::testing::Test
{
    ContentTest()
    {
        processor.prepareToPlay (48000.0, 512);
        content.setBounds (0, 0, 620, 510);
    }

    TonvaleProcessor processor;
    TonvaleEditor::Content content { processor };
};
} // namespace

//==============================================================================
TEST_F (ContentTest, ChildrenInTheirOrder)
{
    // The children are expected in a fixed order: three button rows, the octave stepper, then the
    // keyboard, and all of them visible.
    ASSERT_EQ (content.getNumChildComponents(), 5);
    EXPECT_EQ (content.getChildComponent (0), &Access::rootButtons (content));
    EXPECT_EQ (content.getChildComponent (1), &Access::scaleButtons (content));
    EXPECT_EQ (content.getChildComponent (2), &Access::layoutButtons (content));
    EXPECT_EQ (content.getChildComponent (3), &Access::octaveStepper (content));
    EXPECT_EQ (content.getChildComponent (4), &Access::keyboard (content));

    for (auto* child : content.getChildren())
        EXPECT_TRUE (child->isVisible());
}

// Only the row widths and the stepper's x follow the width; the left edges and heights stay put.
// At width 620 the rows span 620 - 104 - 28 = 488, the stepper sits at 620 - 28 - 96 = 496, and
// the hint area and keyboard span 620 - 56 = 564. At 800 these become 668, 676 and 744. The keys
// row stays 252 wide.
TEST_F (ContentTest, LayoutFollowsTheWidth)
{
    using R = juce::Rectangle<int>;
    const struct
    {
        int width;
        R root, scale, layout, octave, hint, keyboard;
    } cases[] = {
        { 620, R (104, 100, 488, 30), R (104, 144, 488, 64), R (104, 222, 252, 30), R (496, 222, 96, 30), R (28, 276, 564, 56), R (28, 346, 564, 128) },
        { 800, R (104, 100, 668, 30), R (104, 144, 668, 64), R (104, 222, 252, 30), R (676, 222, 96, 30), R (28, 276, 744, 56), R (28, 346, 744, 128) },
        { 465, R (104, 100, 333, 30), R (104, 144, 333, 64), R (104, 222, 252, 30), R (341, 222, 96, 30), R (28, 276, 409, 56), R (28, 346, 409, 128) },
    };

    for (const auto& c : cases)
    {
        content.setBounds (0, 0, c.width, 300); // the height plays no part
        EXPECT_EQ (Access::rootButtons (content).getBounds(), c.root) << c.width;
        EXPECT_EQ (Access::scaleButtons (content).getBounds(), c.scale) << c.width;
        EXPECT_EQ (Access::layoutButtons (content).getBounds(), c.layout) << c.width;
        EXPECT_EQ (Access::octaveStepper (content).getBounds(), c.octave) << c.width;
        EXPECT_EQ (Access::hintArea (content), c.hint) << c.width;
        EXPECT_EQ (Access::keyboard (content).getBounds(), c.keyboard) << c.width;
    }
}

//==============================================================================
TEST_F (ContentTest, APollRepaintsTheHintAreaAndKeyboardOnlyWhenAValueChanged)
{
    // The peer's frame() runs the canvas's poll, and each repaint it asks for is appended to its
    // repaints list.
    TestDesktop desktop (content);
    auto& peer = desktop.peer();
    // These are the hint area and keyboard bounds at width 620.
    const std::vector<juce::Rectangle<int>> hintAndKeyboard { { 28, 276, 564, 56 }, { 28, 346, 564, 128 } };

    // The default scale is Minor (1), so the first frame differs from the zeros of construction.
    peer.frame();
    EXPECT_EQ (peer.repaints, hintAndKeyboard);

    peer.repaints.clear();
    // With nothing changed, later frames must repaint nothing.
    peer.frame();
    peer.frame();
    EXPECT_TRUE (peer.repaints.empty());

    const struct
    {
        const char* id;
        float value;
    } changes[] = { { ParameterIds::root, 4.0f }, { ParameterIds::scale, 5.0f }, { ParameterIds::layout, 2.0f }, { ParameterIds::octave, -2.0f }, { ParameterIds::octave, 3.0f }, { ParameterIds::root, 0.0f } };

    // Each entry changes one parameter. The last sets the root back to 0, which still differs from
    // the 4 set before it.
    for (const auto& change : changes)
    {
        setPlain (*processor.apvts.getParameter (change.id), change.value);
        peer.repaints.clear(); // the buttons and the stepper repaint themselves on the change

        peer.frame();
        // One frame must notice the change and repaint exactly these two areas, and the frame
        // after must repaint none.
        EXPECT_EQ (peer.repaints, hintAndKeyboard) << change.id;

        peer.repaints.clear();
        peer.frame();
        EXPECT_TRUE (peer.repaints.empty()) << change.id;
    }
}

TEST (ContentPoll, NothingToRepaintWhenTheFirstValuesAreAllZero)
{
    TonvaleProcessor processor;
    // Set before the canvas exists, so the values the canvas first reads match the ones it starts
    // from.
    setPlain (*processor.scaleParam, 0.0f);

    TonvaleEditor::Content content (processor);
    content.setBounds (0, 0, 620, 510);
    TestDesktop desktop (content);

    desktop.peer().frame();
    EXPECT_TRUE (desktop.peer().repaints.empty());
}

TEST (ContentPoll, NoFramesOnceTheContentIsGone)
{
    TonvaleProcessor processor;
    auto content = std::make_unique<TonvaleEditor::Content> (processor);
    content->setBounds (0, 0, 620, 510);
    TestDesktop desktop (*content);

    // The canvas is destroyed while the peer lives on, which checks that its frame hook goes with
    // it.
    content.reset();
    desktop.peer().repaints.clear(); // the parent repaints where the canvas was
    desktop.peer().frame(); // would call into the destroyed canvas if its attachment were still there
    EXPECT_TRUE (desktop.peer().repaints.empty());
}

//==============================================================================
TEST (ContentTexts, ScaleButtonLabels)
{
    // The labels follow the order of getScales(), and each one equals that scale's short name.
    const auto labels = scaleButtonLabels();
    ASSERT_EQ (labels.size(), 14);
    EXPECT_EQ (labels[0], "MAJOR");
    EXPECT_EQ (labels[7], "HARMONIC");
    EXPECT_EQ (labels[13], "HUNGARIAN");
    for (int i = 0; i < labels.size(); ++i)
        EXPECT_EQ (labels[i], juce::String (getScales()[(size_t) i].shortName));
}

TEST (ContentTexts, LayoutHintForEveryScaleAndLayout)
{
    const juce::String lineUp ("OCTAVES LINE UP WITH THE KEYS");
    const juce::String tryBlack ("5 NOTES: TRY THE BLACK KEYS");
    const juce::String tryWhite ("7 NOTES: TRY THE WHITE KEYS");
    const juce::String sixNotes ("6 NOTES: OCTAVES SHIFT ACROSS THE KEYS");

    // Seven-note scales line up on the white keys and point to them from the black keys. Five-note
    // scales line up on the black keys and point to them from the white keys. Blues fits neither.
    // On all keys, every scale gets the same text.
    const struct
    {
        const char* scale;
        juce::String white, black;
    } cases[] = {
        { "Major", lineUp, tryWhite },
        { "Minor", lineUp, tryWhite },
        { "Dorian", lineUp, tryWhite },
        { "Phrygian", lineUp, tryWhite },
        { "Lydian", lineUp, tryWhite },
        { "Mixolydian", lineUp, tryWhite },
        { "Locrian", lineUp, tryWhite },
        { "Harmonic Minor", lineUp, tryWhite },
        { "Melodic Minor", lineUp, tryWhite },
        { "Major Pentatonic", tryBlack, lineUp },
        { "Minor Pentatonic", tryBlack, lineUp },
        { "Blues", sixNotes, sixNotes },
        { "Phrygian Dominant", lineUp, tryWhite },
        { "Hungarian Minor", lineUp, tryWhite },
    };

    // Equal counts mean the table covers each scale, as long as no name repeats.
    ASSERT_EQ (std::size (cases), getScales().size());
    for (const auto& c : cases)
    {
        const auto& scale = scaleNamed (c.scale);
        EXPECT_EQ (layoutHint (scale, whiteKeys), c.white) << c.scale;
        EXPECT_EQ (layoutHint (scale, blackKeys), c.black) << c.scale;
        EXPECT_EQ (layoutHint (scale, allKeys), "EVERY KEY PLAYS THE NEXT NOTE") << c.scale;
    }
}

TEST (ContentTexts, HeadingShowsTheSpelledTonicInUpperCase)
{
    // The heading upper-cases the spelled tonic, so Eb shows as EB.
    const struct
    {
        int root;
        const char* scale;
        const char* heading;
    } cases[] = {
        { 0, "Major", "C MAJOR" },
        { 3, "Major", "EB MAJOR" },
        { 1, "Major", "DB MAJOR" }, // the button reads C#, the speller chooses flats
        { 6, "Harmonic Minor", "F# HARMONIC MINOR" },
    };

    for (const auto& c : cases)
    {
        const auto& scale = scaleNamed (c.scale);
        EXPECT_EQ (scaleHeading (spellScale (c.root, scale), scale), c.heading);
    }
}

TEST (ContentTexts, NoteLineSpacesTheNamesThreeApart)
{
    const auto& major = scaleNamed ("Major");
    EXPECT_EQ (noteLine (spellScale (0, major)), "C   D   E   F   G   A   B");
    EXPECT_EQ (noteLine (spellScale (3, major)), "Eb   F   G   Ab   Bb   C   D");
    EXPECT_EQ (noteLine (spellScale (1, major)), "Db   Eb   F   Gb   Ab   Bb   C");

    const struct
    {
        const char* scale;
        int names;
    } counts[] = { { "Major Pentatonic", 5 }, { "Minor Pentatonic", 5 }, { "Blues", 6 }, { "Dorian", 7 } };

    for (const auto& c : counts)
    {
        // Root 9 is used for every scale here; only the number of names and their spacing are
        // checked.
        const auto line = noteLine (spellScale (9, scaleNamed (c.scale)));
        // Each gap of three spaces becomes one separator. A gap of any other width leaves a space
        // inside a token or splits the line into the wrong count.
        const auto names = juce::StringArray::fromTokens (line.replace ("   ", "|"), "|", {});
        EXPECT_EQ (names.size(), c.names) << c.scale;
        for (const auto& name : names)
            EXPECT_TRUE (name.isNotEmpty() && ! name.containsChar (' ')) << c.scale << ": " << line;
    }
}

//==============================================================================
namespace
{
/** The hint area as it must look, drawn from the literal texts. */
juce::Image expectedHintArea (const juce::String& heading, const juce::String& hint, const juce::String& notes)
{
    // The heading (left) and the hint (right) share the area's first 30-unit row. The notes take a
    // 24-unit row starting 32 below the top, at y 308.
    auto fonts = getBrandFonts();
    juce::Image image (juce::Image::ARGB, 620, 510, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xff0a0a0a));

    g.setColour (juce::Colour (0xfff5f5f5));
    g.setFont (fonts->makeTitleFont (24.0f));
    g.drawText (heading, juce::Rectangle<float> (28.0f, 276.0f, 564.0f, 30.0f), juce::Justification::centredLeft, false);

    g.setColour (juce::Colour (0xffa3a3a3));
    g.setFont (fonts->makeFont (10.0f, false, 0.12f));
    g.drawText (hint, juce::Rectangle<float> (28.0f, 276.0f, 564.0f, 30.0f), juce::Justification::centredRight, false);

    g.setColour (juce::Colour (0xffcfcfcf));
    g.setFont (fonts->makeFont (14.0f, false, 0.0f));
    g.drawText (notes, juce::Rectangle<float> (28.0f, 308.0f, 564.0f, 24.0f), juce::Justification::centredLeft, false);
    return image;
}
} // namespace

TEST_F (ContentTest, PaintsHeadingHintAndNotesIntoTheHintArea)
{
    const juce::Rectangle<int> hintArea { 28, 276, 564, 56 };

    // Root 3 in Major on the black keys: a seven-note scale, so the hint points to the white keys.
    setPlain (*processor.rootParam, 3.0f);
    setPlain (*processor.scaleParam, (float) scaleMajor);
    setPlain (*processor.layoutParam, (float) blackKeys);
    const auto eb = render (content);
    EXPECT_EQ (differingPixels (eb, expectedHintArea ("EB MAJOR", "7 NOTES: TRY THE WHITE KEYS", "Eb   F   G   Ab   Bb   C   D"), hintArea), 0);
    // The same picture with a lower-case b must differ, which shows the comparison can detect the
    // upper-casing.
    EXPECT_GT (differingPixels (eb, expectedHintArea ("Eb MAJOR", "7 NOTES: TRY THE WHITE KEYS", "Eb   F   G   Ab   Bb   C   D"), hintArea), 0);

    // The scale stays Major; only the root and the layout change.
    setPlain (*processor.rootParam, 1.0f);
    setPlain (*processor.layoutParam, (float) whiteKeys);
    EXPECT_EQ (differingPixels (render (content), expectedHintArea ("DB MAJOR", "OCTAVES LINE UP WITH THE KEYS", "Db   Eb   F   Gb   Ab   Bb   C"), hintArea), 0);
}

TEST_F (ContentTest, PaintsTitleAndFooter)
{
    const auto image = render (content);
    auto fonts = getBrandFonts();

    // The underline is exactly as wide as the title, 4 units high, 8 below its baseline.
    const int underline = juce::roundToInt (28.0f + getStringWidth (fonts->makeTitleFont (38.0f), "TONVALE"));
    // Samples in order: inside the underline, which spans y 70 to 73 from x 28; two units before
    // its right end; one unit past that end; and y 75, just below it.
    EXPECT_EQ (image.getPixelAt (29, 71), juce::Colour (0xfff5f5f5));
    EXPECT_EQ (image.getPixelAt (underline - 2, 73), juce::Colour (0xfff5f5f5));
    EXPECT_EQ (image.getPixelAt (underline + 1, 72), juce::Colour (0xff0a0a0a));
    EXPECT_EQ (image.getPixelAt (40, 75), juce::Colour (0xff0a0a0a));

    juce::Image expected (juce::Image::ARGB, 620, 510, true);
    {
        juce::Graphics g (expected);
        g.fillAll (juce::Colour (0xff0a0a0a));
        g.setColour (juce::Colour (0xff5c5c5c));
        g.setFont (fonts->makeFont (9.5f, false, 0.12f));
        g.drawSingleLineText ("V" JucePlugin_VersionString, 28, 494, juce::Justification::left);
        g.drawSingleLineText ("QUARNITH.COM", 592, 494, juce::Justification::right);
    }
    // Only the bottom 30 rows are compared, where both footer texts sit on the y 494 baseline.
    const juce::Rectangle<int> footer { 0, 480, 620, 30 };
    EXPECT_EQ (differingPixels (image, expected, footer), 0);
}

TEST_F (ContentTest, PaintsTheHeaderAndTheRowLabels)
{
    const auto image = render (content);
    auto fonts = getBrandFonts();

    // The design, drawn from its literal places, fonts and colours.
    juce::Image expected (juce::Image::ARGB, 620, 510, true);
    {
        juce::Graphics g (expected);
        g.fillAll (juce::Colour (0xff0a0a0a));

        // The underline width is measured with the same title font, so it matches the drawn title
        // exactly.
        const auto titleFont = fonts->makeTitleFont (38.0f);
        g.setColour (juce::Colour (0xfff5f5f5));
        g.setFont (titleFont);
        g.drawSingleLineText ("TONVALE", 28, 62, juce::Justification::left);
        g.fillRect (juce::Rectangle<float> (28.0f, 70.0f, getStringWidth (titleFont, "TONVALE"), 4.0f));
        g.setFont (fonts->makeLogoFont (17.0f));
        g.drawSingleLineText ("quarnith.", 592, 62, juce::Justification::right);

        g.setColour (juce::Colour (0xffa3a3a3));
        g.setFont (fonts->makeFont (10.0f, false, 0.12f));
        g.drawSingleLineText ("SCALE MAPPER", 592, 74, juce::Justification::right);
        g.drawText ("ROOT", juce::Rectangle<float> (28.0f, 100.0f, 70.0f, 30.0f), juce::Justification::centredLeft, true);
        g.drawText ("SCALE", juce::Rectangle<float> (28.0f, 144.0f, 70.0f, 30.0f), juce::Justification::centredLeft, true);
        g.drawText ("KEYS", juce::Rectangle<float> (28.0f, 222.0f, 70.0f, 30.0f), juce::Justification::centredLeft, true);
        g.drawText ("OCTAVE", juce::Rectangle<float> (414.0f, 222.0f, 70.0f, 30.0f), juce::Justification::centredRight, true);
    }

    // Only the canvas's own painting: above the button rows, left of them, and the gap
    // between the keys row and the octave stepper.
    const juce::Rectangle<int> areas[] { { 0, 0, 620, 96 }, { 0, 96, 104, 174 }, { 356, 212, 140, 58 } };

    // The areas are: y 0 to 96, above the rows; x 0 to 104 from y 96 down to 270, beside them; and
    // x 356 to 496 from y 212 to 270, between the keys row (ending at 104 + 252) and the stepper
    // at 496.
    for (const auto& area : areas)
        EXPECT_EQ (differingPixels (image, expected, area), 0) << area.toString();
}
