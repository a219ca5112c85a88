/*
 * Tests TonvaleLookAndFeel by drawing into images pre-filled with a sentinel colour and then
 * reading back single pixels or comparing whole images. The fixture keeps one getBrandFonts bundle
 * for building expected fonts, plus an 80 by 30 TextButton whose toggle state each helper sets
 * before drawing. Caption checks render a reference with plain Graphics::drawText in an expected
 * font and colour and require pixel equality through samePixels, so face, size, kerning, colour
 * and centring must all match. Other tests cover the caption-font shrinking rule, the window
 * colours, the resize corner, and that button colour settings and the passed colour are ignored.
 */
#include "BrandFonts.h"
#include "PartsTestUtils.h"
#include "TonvaleLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
using parts_test::samePixels;

// Every helper image starts in this colour, so a pixel that still shows it was left undrawn.
const juce::Colour backdrop { 0xff2050a0 }; // a colour none of the drawing uses

// The image is created cleared and then filled opaque, so half-covered edge pixels blend with a
// known colour.
juce::Image blankImage (int w, int h, juce::Colour fill = backdrop)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics (image).fillAll (fill);
    return image;
}

::testing::AssertionResult sameColour (juce::Colour actual, juce::Colour expected, int tolerance = 0)
{
    // Each of the four channels may differ by at most the tolerance; a tolerance of 0 demands an
    // exact match.
    const auto close = [tolerance] (int a, int b)
    { return std::abs (a - b) <= tolerance; };

    if (close (actual.getAlpha(), expected.getAlpha()) && close (actual.getRed(), expected.getRed()) && close (actual.getGreen(), expected.getGreen()) && close (actual.getBlue(), expected.getBlue()))
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << actual.toDisplayString (true) << " is not " << expected.toDisplayString (true);
}

// Summarises the properties that sameFont compares, for use in its failure message.
juce::String describe (const juce::Font& font)
{
    return font.getTypefaceName() + " " + font.getTypefaceStyle() + " h=" + juce::String (font.getHeight()) + " k=" + juce::String (font.getExtraKerningFactor());
}

::testing::AssertionResult sameFont (const juce::Font& actual, const juce::Font& expected)
{
    // Fonts count as the same only if they share the typeface object itself, have heights within
    // 1e-4 and have identical extra kerning factors.
    if (actual.getTypefacePtr() == expected.getTypefacePtr() && std::abs (actual.getHeight() - expected.getHeight()) < 1.0e-4f && actual.getExtraKerningFactor() == expected.getExtraKerningFactor())
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << describe (actual) << " is not " << describe (expected);
}

class LookAndFeelTest : public ::testing::Test
{
protected:
    std::shared_ptr<BrandFonts> fonts = getBrandFonts();
    TonvaleLookAndFeel lookAndFeel;
    juce::TextButton button { "WHITE" };

    // The pixel coordinates in the background test assume this size: columns 0–79 and rows 0–29.
    void SetUp() override { button.setBounds (0, 0, 80, 30); }

    // passedColour is the colour argument drawButtonBackground receives; one test varies it to
    // show the drawing ignores it.
    juce::Image drawBackground (bool selected, bool highlighted, bool down, juce::Colour passedColour = juce::Colours::red)
    {
        button.setToggleState (selected, juce::dontSendNotification);
        auto image = blankImage (button.getWidth(), button.getHeight());
        juce::Graphics g (image);
        lookAndFeel.drawButtonBackground (g, button, passedColour, highlighted, down);
        return image;
    }

    juce::Image drawCaption (bool selected, bool highlighted, bool down)
    {
        button.setToggleState (selected, juce::dontSendNotification);
        auto image = blankImage (button.getWidth(), button.getHeight());
        juce::Graphics g (image);
        lookAndFeel.drawButtonText (g, button, highlighted, down);
        return image;
    }

    /** The caption as it should look: the given font and colour, centred in the whole button. */
    juce::Image referenceCaption (const juce::Font& font, juce::Colour colour)
    {
        auto image = blankImage (button.getWidth(), button.getHeight());
        juce::Graphics g (image);
        g.setFont (font);
        g.setColour (colour);
        // Ellipses are off so that a caption wider than the button is not cut short in the
        // reference.
        g.drawText (button.getButtonText(), button.getLocalBounds().toFloat(), juce::Justification::centred, false);
        return image;
    }
};
} // namespace

TEST_F (LookAndFeelTest, ButtonBackgroundFollowsSelectionPressAndHover)
{
    struct Row
    {
        bool selected, down, highlighted;
        // An empty optional means nothing is drawn there: no fill leaves the backdrop showing, and
        // no outline leaves only the fill's antialiased edge.
        std::optional<juce::Colour> fill, outline;
    };

    // Selected buttons are filled, with the lighter fill unless pressed, and have no outline.
    // Unselected buttons get a fill only while pressed, and their outline brightens on hover.
    const Row rows[] {
        { true, true, true, juce::Colour (0xffd4d4d4), {} },
        { true, true, false, juce::Colour (0xffd4d4d4), {} },
        { true, false, true, juce::Colour (0xfff5f5f5), {} },
        { true, false, false, juce::Colour (0xfff5f5f5), {} },
        { false, true, true, juce::Colour (0xff262626), juce::Colour (0xffa3a3a3) },
        { false, true, false, juce::Colour (0xff262626), juce::Colour (0xff262626) },
        { false, false, true, {}, juce::Colour (0xffa3a3a3) },
        { false, false, false, {}, juce::Colour (0xff262626) },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String ("selected ") + (row.selected ? "yes" : "no") + ", down " + (row.down ? "yes" : "no") + ", highlighted " + (row.highlighted ? "yes" : "no"));
        const auto image = drawBackground (row.selected, row.highlighted, row.down);
        // Where no fill is expected, the interior must still show the backdrop.
        const auto fill = row.fill.value_or (backdrop);

        // Well inside the button: the fill, or what lies beneath when there is none.
        EXPECT_TRUE (sameColour (image.getPixelAt (6, 15), fill));
        EXPECT_TRUE (sameColour (image.getPixelAt (40, 15), fill));

        // The outline is 1 unit wide on the rectangle inset by half a unit, so it covers
        // exactly the outermost column and row; without an outline the fill's edge only
        // half-covers them.
        for (const auto& edge : { juce::Point<int> (0, 15), juce::Point<int> (79, 15), juce::Point<int> (40, 0), juce::Point<int> (40, 29) })
        {
            SCOPED_TRACE (edge.toString());

            if (row.outline.has_value())
                EXPECT_TRUE (sameColour (image.getPixelAt (edge.x, edge.y), *row.outline, 3));
            else
                EXPECT_TRUE (sameColour (image.getPixelAt (edge.x, edge.y), backdrop.interpolatedWith (fill, 0.5f), 2));
        }

        // Rounded corners: the very corner pixel is (nearly) untouched.
        EXPECT_TRUE (sameColour (image.getPixelAt (0, 0), backdrop, 40));
    }
}

TEST_F (LookAndFeelTest, CaptionFaceAndColourFollowSelectionAndHover)
{
    struct Row
    {
        bool selected, down, highlighted;
        juce::Colour colour;
    };

    const Row rows[] {
        { true, true, true, juce::Colour (0xff0a0a0a) },
        { true, false, false, juce::Colour (0xff0a0a0a) },
        { false, false, true, juce::Colour (0xfff5f5f5) },
        { false, true, true, juce::Colour (0xfff5f5f5) },
        { false, true, false, juce::Colour (0xffa3a3a3) }, // "down" alone does not light the caption
        { false, false, false, juce::Colour (0xffa3a3a3) },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String ("selected ") + (row.selected ? "yes" : "no") + ", down " + (row.down ? "yes" : "no") + ", highlighted " + (row.highlighted ? "yes" : "no"));
        const auto image = drawCaption (row.selected, row.highlighted, row.down);

        // The caption must actually draw something, so an empty drawing cannot pass the
        // comparisons below.
        EXPECT_FALSE (samePixels (image, blankImage (80, 30)));
        // Exact match against the reference in the expected weight and colour; the mismatch with
        // the other weight on the next line shows the comparison can tell bold from regular.
        EXPECT_TRUE (samePixels (image, referenceCaption (fonts->makeFont (10.5f, row.selected, 0.06f), row.colour)));
        EXPECT_FALSE (samePixels (image, referenceCaption (fonts->makeFont (10.5f, ! row.selected, 0.06f), row.colour)));
    }
}

TEST_F (LookAndFeelTest, CaptionShrinksOnlyWhenWiderThanTheButtonLessEight)
{
    const juce::String caption ("HARMONIC");
    const auto fullWidth = getStringWidth (fonts->makeFont (10.5f, false, 0.06f), caption);
    const auto boldWidth = getStringWidth (fonts->makeFont (10.5f, true, 0.06f), caption);

    struct Case
    {
        const char* what;
        juce::String caption;
        float buttonWidth;
        bool selected;
        float points, kerning;
    };

    // Room is buttonWidth - 8. When the caption at 10.5 points in the chosen weight is wider than
    // that, the size scales by room / width, kerning drops to 0.02, and the size never goes below
    // 7.5. For example, a button of 0.8 × fullWidth + 8 gives 10.5 × 0.8 = 8.4 points, while 0.6
    // would give 6.3, raised to 7.5. Zero or negative room also gives 7.5, and an empty caption
    // keeps 10.5 and 0.06.
    const Case cases[] {
        { "fits exactly", caption, fullWidth + 8.0f, false, 10.5f, 0.06f },
        { "plenty of room", caption, 200.0f, false, 10.5f, 0.06f },
        { "bold fits exactly", caption, boldWidth + 8.0f, true, 10.5f, 0.06f },
        { "a little too wide", caption, fullWidth + 7.0f, false, (fullWidth - 1.0f) * 10.5f / fullWidth, 0.02f },
        { "shrinks to 8.4 points", caption, fullWidth * 0.8f + 8.0f, false, 8.4f, 0.02f },
        { "bold shrinks by its own width", caption, boldWidth * 0.9f + 8.0f, true, 0.9f * 10.5f, 0.02f },
        { "needs 6.3 points, gets 7.5", caption, fullWidth * 0.6f + 8.0f, false, 7.5f, 0.02f },
        { "8 wide", "A", 8.0f, false, 7.5f, 0.02f },
        { "3 wide", "A", 3.0f, true, 7.5f, 0.02f },
        { "empty caption", "", 20.0f, false, 10.5f, 0.06f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_TRUE (sameFont (lookAndFeel.getCaptionFont (c.caption, c.buttonWidth, c.selected),
                               fonts->makeFont (c.points, c.selected, c.kerning)));
    }
}

TEST_F (LookAndFeelTest, ShrunkCaptionIsDrawnInTheSmallerFont)
{
    button.setButtonText ("HARMONIC");
    // A width of 56 leaves 48 for the caption, which the asserts below place strictly between the
    // floor and full size.
    button.setSize (56, 30);

    const auto fullWidth = getStringWidth (fonts->makeFont (10.5f, false, 0.06f), "HARMONIC");
    // This is the same scaling rule getCaptionFont uses; for example, a full width of 60 would
    // give 10.5 × 48 / 60 = 8.4 points.
    const auto points = 48.0f * 10.5f / fullWidth;
    ASSERT_GT (points, 7.5f);
    ASSERT_LT (points, 10.5f);

    const auto image = drawCaption (false, false, false);
    const juce::Colour grey (0xffa3a3a3);
    EXPECT_TRUE (samePixels (image, referenceCaption (fonts->makeFont (points, false, 0.02f), grey)));
    EXPECT_FALSE (samePixels (image, referenceCaption (fonts->makeFont (10.5f, false, 0.06f), grey)));
    // This rules out a drawing that shrank the size but kept the full-size kerning.
    EXPECT_FALSE (samePixels (image, referenceCaption (fonts->makeFont (points, false, 0.06f), grey)));
}

TEST_F (LookAndFeelTest, ButtonColourSettingsAndPassedColourChangeNothing)
{
    juce::TextButton painted ("SCALE");
    // With the look-and-feel attached, createComponentSnapshot paints through TextButton's normal
    // paint path instead of calling the drawing methods directly.
    painted.setLookAndFeel (&lookAndFeel);
    painted.setBounds (0, 0, 70, 30);

    struct State
    {
        bool selected;
        juce::Button::ButtonState state;
    };

    for (const auto& s : { State { true, juce::Button::buttonDown }, State { false, juce::Button::buttonOver }, State { false, juce::Button::buttonNormal }, State { true, juce::Button::buttonNormal } })
    {
        painted.setToggleState (s.selected, juce::dontSendNotification);
        painted.setState (s.state);

        for (const auto id : { juce::TextButton::buttonColourId, juce::TextButton::buttonOnColourId, juce::TextButton::textColourOffId, juce::TextButton::textColourOnId })
            painted.removeColour (id);

        const auto plain = painted.createComponentSnapshot (painted.getLocalBounds(), true, 1.0f);

        for (const auto id : { juce::TextButton::buttonColourId, juce::TextButton::buttonOnColourId, juce::TextButton::textColourOffId, juce::TextButton::textColourOnId })
            painted.setColour (id, juce::Colours::hotpink);

        const auto coloured = painted.createComponentSnapshot (painted.getLocalBounds(), true, 1.0f);
        EXPECT_TRUE (samePixels (plain, coloured));
    }

    // Painted through JUCE, a pressed selected button shows the pressed fill (JUCE calls
    // it highlighted too, which a selected button ignores).
    painted.setToggleState (true, juce::dontSendNotification);
    painted.setState (juce::Button::buttonDown);
    const auto pressed = painted.createComponentSnapshot (painted.getLocalBounds(), true, 1.0f);
    EXPECT_TRUE (sameColour (pressed.getPixelAt (4, 15), juce::Colour (0xffd4d4d4)));
    painted.setLookAndFeel (nullptr);

    // Red and lime as the passed colour must give identical pixels for both selection states.
    for (const auto selected : { true, false })
        EXPECT_TRUE (samePixels (drawBackground (selected, true, false, juce::Colours::red),
                                 drawBackground (selected, true, false, juce::Colours::lime)));
}

TEST_F (LookAndFeelTest, WindowBackgroundIsNearBlackAndEverythingElseKeepsTheDarkScheme)
{
    EXPECT_EQ (lookAndFeel.findColour (juce::ResizableWindow::backgroundColourId), juce::Colour (0xff0a0a0a));
    EXPECT_EQ (juce::ResizableWindow::backgroundColourId, 0x1005700);

    // A stock LookAndFeel_V4 supplies the dark-scheme values the other ids must keep.
    const juce::LookAndFeel_V4 dark;

    for (const auto id : { (int) juce::TextButton::buttonColourId, (int) juce::TextButton::textColourOffId, (int) juce::Label::textColourId, (int) juce::DocumentWindow::textColourId, (int) juce::PopupMenu::backgroundColourId })
        EXPECT_EQ (lookAndFeel.findColour (id), dark.findColour (id)) << juce::String::toHexString (id);

    // JUCE's own texts default to Cousine Regular.
    EXPECT_EQ (lookAndFeel.getTypefaceForFont (juce::Font (14.0f)).get(), fonts->cousineRegular.get());
}

TEST_F (LookAndFeelTest, ResizeCornerDrawsTwoStrokesSizedByTheShorterSide)
{
    // on lists pixels that must lie under a stroke, and off lists pixels that must stay untouched.
    // Each stroke runs from (right - L, bottom) to (right, bottom - L), where right = w - 3 and
    // bottom = h - 3. L is 0.6 × the shorter side for the outer stroke and 0.3 × for the inner, so
    // a side of 18 gives L = 10.8 and 5.4.
    struct Case
    {
        int w, h;
        std::vector<juce::Point<int>> on, off;
    };

    // 18 by 18: strokes (4.2, 15)-(15, 4.2) and (9.6, 15)-(15, 9.6).
    // 30 by 18: strokes (16.2, 15)-(27, 4.2) and (21.6, 15)-(27, 9.6).
    // 18 by 30: strokes (4.2, 27)-(15, 16.2) and (9.6, 27)-(15, 21.6).
    const Case cases[] {
        { 18, 18, { { 9, 9 }, { 6, 12 }, { 12, 6 }, { 12, 12 }, { 11, 13 }, { 13, 11 } }, { { 2, 2 }, { 6, 6 }, { 16, 16 }, { 16, 3 }, { 3, 16 }, { 10, 11 } } },
        { 30, 18, { { 21, 9 }, { 19, 11 }, { 24, 6 }, { 24, 12 }, { 23, 13 }, { 25, 11 } }, { { 9, 9 }, { 12, 12 }, { 28, 3 }, { 28, 16 }, { 14, 14 } } },
        { 18, 30, { { 9, 21 }, { 7, 23 }, { 12, 18 }, { 12, 24 }, { 11, 25 }, { 13, 23 } }, { { 9, 9 }, { 12, 12 }, { 16, 28 }, { 3, 28 }, { 14, 14 } } },
    };

    struct Mouse
    {
        bool over, dragging;
        juce::Colour colour;
    };

    // The strokes use the brighter colour whenever the mouse is over or dragging, and the dimmer
    // one only when neither holds.
    const Mouse mice[] {
        { false, false, juce::Colour (0xff4d4d4d) },
        { true, false, juce::Colour (0xffa3a3a3) },
        { false, true, juce::Colour (0xffa3a3a3) },
        { true, true, juce::Colour (0xffa3a3a3) },
    };

    for (const auto& c : cases)
    {
        for (const auto& mouse : mice)
        {
            SCOPED_TRACE (juce::String (c.w) + "x" + juce::String (c.h) + (mouse.over ? " over" : "") + (mouse.dragging ? " dragging" : ""));
            // The image is transparent, so untouched pixels have alpha 0 and stroke pixels can be
            // checked by colour after forcing them opaque.
            juce::Image image (juce::Image::ARGB, c.w, c.h, true);
            {
                juce::Graphics g (image);
                lookAndFeel.drawCornerResizer (g, c.w, c.h, mouse.over, mouse.dragging);
            }

            for (const auto& p : c.on)
            {
                SCOPED_TRACE (p.toString());
                const auto pixel = image.getPixelAt (p.x, p.y);
                // Alpha above 120 requires the pixel to be mostly covered, not merely grazed by
                // antialiasing.
                EXPECT_GT (pixel.getAlpha(), 120);
                EXPECT_TRUE (sameColour (pixel.withAlpha ((juce::uint8) 255), mouse.colour, 3));
            }

            for (const auto& p : c.off)
                EXPECT_EQ (image.getPixelAt (p.x, p.y).getAlpha(), 0) << p.toString();
        }
    }
}
