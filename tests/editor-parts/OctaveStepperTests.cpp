/*
 * Tests OctaveStepper, a control whose two text buttons step a TonvaleProcessor's integer octave
 * parameter over -3..3. The tests click its children and record what reaches the host through
 * HostLog. The fixture owns the processor, and each stepper is built on its octaveParam, with
 * setPlain setting the starting value. Painting checks compare snapshots with a reference that
 * draws only the value text across the whole stepper, judged in the gap between the buttons. The
 * last test counts repaints to show that changes from the message thread, from the stepper's own
 * clicks and from another thread all reach it.
 */
#include "BrandFonts.h"
#include "OctaveStepper.h"
#include "PartsTestUtils.h"
#include "TonvaleProcessor.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using parts_test::click;
using parts_test::HostLog;
using parts_test::samePixels;
using parts_test::setPlain;
using parts_test::textButtonAt;

// Kept as a string so the tests can compare the button text with it and also show that the value
// text does not use it.
const juce::String minusSign = juce::String::fromUTF8 ("\xe2\x88\x92");

class OctaveStepperTest : public ::testing::Test
{
protected:
    TonvaleProcessor processor;
    juce::AudioParameterInt& octave = *processor.octaveParam;
    std::shared_ptr<BrandFonts> fonts = getBrandFonts();

    // Child 0 is the minus button and child 1 the plus button, and both helpers depend on that
    // order.
    juce::TextButton& minusOf (OctaveStepper& stepper) { return textButtonAt (stepper, 0); }
    juce::TextButton& plusOf (OctaveStepper& stepper) { return textButtonAt (stepper, 1); }

    /** The value text alone, as the stepper should draw it across its whole area. */
    juce::Image referenceText (const juce::String& text, int w, int h)
    {
        juce::Image image (juce::Image::ARGB, w, h, true);
        juce::Graphics g (image);
        // The value text is drawn at 13 points, regular, with no extra kerning.
        g.setFont (fonts->makeFont (13.0f, false, 0.0f));
        g.setColour (juce::Colour (0xfff5f5f5));
        g.drawText (text, juce::Rectangle<float> (0.0f, 0.0f, (float) w, (float) h), juce::Justification::centred, false);
        return image;
    }
};
} // namespace

TEST_F (OctaveStepperTest, ButtonsReadMinusSignAndPlus)
{
    OctaveStepper stepper (octave);
    ASSERT_EQ (stepper.getNumChildComponents(), 2);

    auto& minus = minusOf (stepper);
    auto& plus = plusOf (stepper);

    EXPECT_EQ (minus.getName(), "-");
    EXPECT_EQ (minus.getButtonText(), minusSign);
    // The text must be a single character, and the raw bytes are compared as well, so a look-alike
    // character fails.
    EXPECT_EQ (minus.getButtonText().length(), 1);
    EXPECT_EQ (std::string (minus.getButtonText().toRawUTF8()), "\xe2\x88\x92");
    EXPECT_EQ (plus.getName(), "+");
    EXPECT_EQ (plus.getButtonText(), "+");

    for (auto* button : { &minus, &plus })
    {
        EXPECT_TRUE (button->isVisible());
        EXPECT_FALSE (button->getClickingTogglesState());
        EXPECT_FALSE (button->getToggleState());
    }
}

TEST_F (OctaveStepperTest, EachClickStepsOnceWithinTheRange)
{
    struct Case
    {
        int start;
        bool plus;
        std::vector<std::string> events;
        int end;
    };

    // Each click that moves the value reports one begin, one value and one end to the host. A
    // click at either edge of -3..3 reports nothing and leaves the value unchanged.
    const Case cases[] {
        { 0, false, { "begin", "value -1", "end" }, -1 },
        { 0, true, { "begin", "value 1", "end" }, 1 },
        { -2, false, { "begin", "value -3", "end" }, -3 },
        { 2, true, { "begin", "value 3", "end" }, 3 },
        { 3, true, {}, 3 },
        { -3, false, {}, -3 },
        { 3, false, { "begin", "value 2", "end" }, 2 },
        { -3, true, { "begin", "value -2", "end" }, -2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.start) + (c.plus ? " plus" : " minus"));
        setPlain (octave, (float) c.start);
        OctaveStepper stepper (octave);
        stepper.setBounds (0, 0, 96, 30);

        HostLog host (octave);
        click (c.plus ? plusOf (stepper) : minusOf (stepper));

        EXPECT_EQ (host.events, c.events);
        EXPECT_EQ (octave.get(), c.end);
    }
}

TEST_F (OctaveStepperTest, WalksTheWholeRangeAndStopsAtBothEnds)
{
    setPlain (octave, -3.0f);
    OctaveStepper stepper (octave);
    stepper.setBounds (0, 0, 96, 30);

    std::vector<int> seen;
    for (int i = 0; i < 8; ++i)
    {
        click (plusOf (stepper));
        seen.push_back (octave.get());
    }

    for (int i = 0; i < 8; ++i)
    {
        click (minusOf (stepper));
        seen.push_back (octave.get());
    }

    // Starting from -3, the plus clicks reach 3 after six and then hold there, and the minus
    // clicks come back to -3 and hold.
    EXPECT_EQ (seen, (std::vector<int> { -2, -1, 0, 1, 2, 3, 3, 3, 2, 1, 0, -1, -2, -3, -3, -3 }));
}

TEST_F (OctaveStepperTest, ANaNFromTheHostShowsAndStepsFromTheValueTheHostReadsBack)
{
    struct Case
    {
        std::uint32_t bits;
        const char* text;
        bool plus;
        std::vector<std::string> events;
        int end;
    };

    // JUCE stores a huge value for the NaN and shows the host its clamp, +3 or -3.
    const Case cases[] {
        { 0x7fc00001u, "+3", false, { "begin", "value 2", "end" }, 2 },
        { 0x7fc00001u, "+3", true, {}, 3 },
        { 0x7fc00002u, "+3", false, { "begin", "value 2", "end" }, 2 },
        { 0x7fc00002u, "+3", true, {}, 3 },
        { 0x7fc00004u, "-3", true, { "begin", "value -2", "end" }, -2 },
        { 0x7fc00004u, "-3", false, {}, -3 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String::toHexString ((juce::int64) c.bits) + (c.plus ? " plus" : " minus"));
        setPlain (octave, 0.0f);
        OctaveStepper stepper (octave);
        stepper.setBounds (0, 0, 96, 30);

        // The host writes a NaN with the given bit pattern as the normalised value.
        octave.setValueNotifyingHost (test_common::nanWithBits (c.bits));
        const auto image = stepper.createComponentSnapshot (stepper.getLocalBounds(), true, 1.0f);
        // Only the 36-pixel gap between the buttons, from 30 to 66, is compared, since nothing but
        // the value text is drawn there.
        EXPECT_TRUE (samePixels (image, referenceText (c.text, 96, 30), { 30, 0, 36, 30 }));

        HostLog host (octave);
        click (c.plus ? plusOf (stepper) : minusOf (stepper));

        EXPECT_EQ (host.events, c.events);
        // The result is read through the processor, that is, the value the host reads back, rather
        // than from the stored NaN.
        EXPECT_EQ (processor.getOctave(), c.end);
    }
}

TEST_F (OctaveStepperTest, ButtonsSitAtBothEnds)
{
    using R = juce::Rectangle<int>;

    // Each button is up to 30 wide: minus takes the left min(30, width) and plus the next min(30,
    // what is left). For example, a width of 40 gives minus 0–30 and plus 30–40. Child bounds are
    // local, so the stepper's position of 100, 200 does not appear.
    const std::tuple<int, R, R> cases[] {
        { 96, { 0, 0, 30, 30 }, { 66, 0, 30, 30 } },
        { 40, { 0, 0, 30, 30 }, { 30, 0, 10, 30 } },
        { 20, { 0, 0, 20, 30 }, { 20, 0, 0, 30 } },
        { 60, { 0, 0, 30, 30 }, { 30, 0, 30, 30 } },
    };

    OctaveStepper stepper (octave);

    for (const auto& [width, minus, plus] : cases)
    {
        SCOPED_TRACE (width);
        stepper.setBounds (100, 200, width, 30);
        EXPECT_EQ (minusOf (stepper).getBounds(), minus);
        EXPECT_EQ (plusOf (stepper).getBounds(), plus);
    }
}

TEST_F (OctaveStepperTest, PaintsTheParametersTextCentredAcrossTheWholeWidth)
{
    OctaveStepper stepper (octave);
    stepper.setBounds (0, 0, 96, 30);
    const juce::Rectangle<int> gap (30, 0, 36, 30); // between the buttons, which paint over the rest

    const std::pair<int, juce::String> cases[] { { 2, "+2" }, { 0, "0" }, { -2, "-2" }, { 3, "+3" } };

    for (const auto& [value, text] : cases)
    {
        SCOPED_TRACE (text);
        setPlain (octave, (float) value);
        // The text is checked before the pixels, so a formatting problem shows up here rather than
        // as a pixel mismatch.
        ASSERT_EQ (octave.getCurrentValueAsText(), text);

        const auto image = stepper.createComponentSnapshot (stepper.getLocalBounds(), true, 1.0f);
        EXPECT_TRUE (samePixels (image, referenceText (text, 96, 30), gap));
        // The empty reference shows the snapshot would differ if no text were drawn.
        EXPECT_FALSE (samePixels (image, referenceText ({}, 96, 30), gap));
    }

    // The value keeps the ASCII hyphen even though the button shows a minus sign.
    setPlain (octave, -2.0f);
    const auto image = stepper.createComponentSnapshot (stepper.getLocalBounds(), true, 1.0f);
    EXPECT_FALSE (samePixels (image, referenceText (minusSign + "2", 96, 30), gap));
}

TEST_F (OctaveStepperTest, AnyChangeOfTheParameterRepaints)
{
    OctaveStepper stepper (octave);
    stepper.setBounds (0, 0, 96, 30);
    stepper.setVisible (true);

    auto* repaints = new parts_test::RepaintCounter();
    stepper.setCachedComponentImage (repaints); // the stepper owns it from here (and repaints once)
    const auto before = repaints->wholeRepaints;

    setPlain (octave, 2.0f); // a host change on the message thread
    // A change made on the message thread repaints at once, without pumping messages.
    EXPECT_EQ (repaints->wholeRepaints - before, 1);

    click (minusOf (stepper)); // the stepper's own change comes back the same way
    EXPECT_EQ (repaints->wholeRepaints - before, 2);

    std::thread host ([this]
                      { setPlain (octave, -3.0f); }); // automation
    host.join();
    // A change from another thread does not repaint synchronously; the repaint lands only once
    // messages are pumped.
    EXPECT_EQ (repaints->wholeRepaints - before, 2);
    parts_test::pumpMessages();
    EXPECT_EQ (repaints->wholeRepaints - before, 3);

    // Replacing the cached image with null has the stepper delete the counter, so repaints is not
    // touched afterwards.
    stepper.setCachedComponentImage (nullptr);
}
