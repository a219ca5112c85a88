/*
 * Renders the whole editor to images, writes each one as a PNG into a "rendered" folder beside the
 * test executable, and spot-checks pixel colours. The check points are given on the 620 by 510
 * design canvas and scaled by width / 620, so one table serves both window sizes.
 */
#include "EditorTestUtils.h"
#include "TonvaleEditor.h"

#include <gtest/gtest.h>

using namespace editor_test;

namespace
{
juce::File renderedFolder()
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("rendered");
}

void savePng (const juce::Image& image, const juce::String& name)
{
    const auto folder = renderedFolder();
    folder.createDirectory();
    const auto file = folder.getChildFile (name);
    // Deleted first because FileOutputStream appends to a file that already exists.
    file.deleteFile();

    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
    juce::PNGImageFormat png;
    ASSERT_TRUE (png.writeImageToStream (image, out));
}

struct Point
{
    const char* what;
    float x, y; // on the 620 by 510 design canvas
    juce::uint32 argb;
};
} // namespace

// The whole window as a host shows it, at the design size and at one and a half times it.
TEST (EditorRendering, DefaultWindowAtTwoSizes)
{
    TonvaleProcessor processor;
    processor.prepareToPlay (48000.0, 512);

    // Key 62 held by the host (channel 2).
    juce::MidiBuffer events;
    events.addEvent (juce::MidiMessage::noteOn (2, 62, (juce::uint8) 100), 0);
    // One block is run so the held key is in the processor's state before any editor is built.
    runBlock (processor, events);

    const Point points[] = {
        { "background", 10.0f, 300.0f, 0xff0a0a0a },
        { "background under the keyboard", 300.0f, 480.0f, 0xff0a0a0a },
        { "selected root button C", 108.0f, 115.0f, 0xfff5f5f5 },
        { "selected scale button MINOR", 178.0f, 159.0f, 0xfff5f5f5 },
        { "selected keys button WHITE", 108.0f, 237.0f, 0xfff5f5f5 },
        { "playable white key 60", 228.0f, 426.0f, 0xffe8e8e8 },
        { "unplayable black key 61", 242.0f, 376.0f, 0xff111111 },
        { "held white key 62", 256.0f, 426.0f, 0xffa3b4be },
        { "title underline", 40.0f, 72.0f, 0xfff5f5f5 },
    };

    for (const int width : { 620, 930 })
    {
        // Each editor opens at the stored width, and its height follows from that width.
        processor.editorWidth = width;
        TonvaleEditor editor (processor);
        ASSERT_EQ (editor.getWidth(), width);

        const auto image = render (editor);
        savePng (image, "editor-" + juce::String (editor.getWidth()) + "x" + juce::String (editor.getHeight()) + ".png");

        // At 930 the factor is 1.5, so held key 62 at (256, 426) is sampled at (384, 639).
        const float scale = (float) width / 620.0f;
        for (const auto& p : points)
            EXPECT_EQ (image.getPixelAt (juce::roundToInt (p.x * scale), juce::roundToInt (p.y * scale)), juce::Colour (p.argb))
                << p.what << " at width " << width;
    }
}

// The picture for the README: a fresh instance, nothing held.
TEST (EditorRendering, ReadmePicture)
{
    // Not prepared and with no width stored, so the window opens at the design size.
    TonvaleProcessor processor;
    TonvaleEditor editor (processor);
    const auto image = render (editor);
    EXPECT_EQ (image.getWidth(), 620);
    EXPECT_EQ (image.getHeight(), 510);
    savePng (image, "editor.png");
}
