#include "EditorTestAccess.h"
#include "EditorTestUtils.h"
#include "TestDesktop.h"

#include <gtest/gtest.h>

#include <cstdint>

// A host may send NaN as a normalised value. JUCE then stores a huge value picked by the
// NaN's payload and reports its clamp into the range back to the host; every part of
// the editor must show exactly what it shows for that clamped value.

using namespace editor_test;
using Access = TonvaleEditorTestAccess;

namespace
{
struct NaNCase
{
    const char* id;
    std::uint32_t bits;
    float hostValue;
};

const NaNCase nanCases[] {
    { "root", 0x7fc00001u, 11.0f },
    { "root", 0x7fc00002u, 11.0f },
    { "root", 0x7fc00004u, 0.0f },
    { "octave", 0x7fc00001u, 3.0f },
    { "octave", 0x7fc00002u, 3.0f },
    { "octave", 0x7fc00004u, -3.0f },
};

std::string describe (const NaNCase& c)
{
    return std::string (c.id) + " " + juce::String::toHexString ((juce::int64) c.bits).toStdString();
}

/** A processor at root D, Dorian, all keys, octave +1: a NaN then moves one of them. */
void setStart (TonvaleProcessor& processor)
{
    setPlain (*processor.rootParam, 2.0f);
    setPlain (*processor.scaleParam, 2.0f);
    setPlain (*processor.layoutParam, 2.0f);
    setPlain (*processor.octaveParam, 1.0f);
}

int countDifferingPixels (const juce::Image& a, const juce::Image& b)
{
    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            count += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return count;
}
} // namespace

TEST (HostNaNEditor, TheCanvasPaintsWhatItPaintsForTheValueTheHostReadsBack)
{
    for (const auto& c : nanCases)
    {
        SCOPED_TRACE (describe (c));

        TonvaleProcessor withNaN, withValue;
        setStart (withNaN);
        setStart (withValue);
        withNaN.apvts.getParameter (c.id)->setValueNotifyingHost (test_common::nanWithBits (c.bits));
        setPlain (*withValue.apvts.getParameter (c.id), c.hostValue);

        // Buttons, stepper, heading, hint, note names and keyboard labels all at once.
        TonvaleEditor::Content nanContent (withNaN), valueContent (withValue);
        nanContent.setBounds (0, 0, 620, 510);
        valueContent.setBounds (0, 0, 620, 510);

        const auto expected = render (valueContent);
        EXPECT_EQ (countDifferingPixels (render (nanContent), expected), 0);

        // The keyboard on its own too: it reads the parameters when it paints.
        EXPECT_EQ (countDifferingPixels (render (Access::keyboard (nanContent)), render (Access::keyboard (valueContent))), 0);
    }
}

TEST (HostNaNEditor, TheCanvasPollSeesTheValueTheHostReadsBack)
{
    for (const auto& c : nanCases)
    {
        SCOPED_TRACE (describe (c));

        TonvaleProcessor processor;
        setStart (processor);
        TonvaleEditor::Content content (processor);
        content.setBounds (0, 0, 620, 510);
        TestDesktop desktop (content);
        auto& peer = desktop.peer();
        peer.frame();

        auto& parameter = *processor.apvts.getParameter (c.id);
        parameter.setValueNotifyingHost (test_common::nanWithBits (c.bits));
        peer.frame();

        // The host now sets the value it was already shown: nothing the canvas shows changes.
        setPlain (parameter, c.hostValue);
        peer.repaints.clear();
        peer.frame();
        EXPECT_TRUE (peer.repaints.empty());
    }
}
