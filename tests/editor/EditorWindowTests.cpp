/*
 * Exercises the editor window's size handling. The stored width sets the opening size, and every
 * resize path keeps the width within 465 to 1240 and at the 620 by 510 ratio. Through all of it
 * the canvas stays at design size under a uniform scale transform, and the processor's editorWidth
 * follows the window. Further tests cover the look-and-feel the window and its parts draw with,
 * the font bundle open editors share, the release of a held key on close, and the background shown
 * where the canvas does not reach.
 */
#include "EditorTestAccess.h"
#include "EditorTestUtils.h"
#include "WindowLimits.h"

#include <gtest/gtest.h>

using namespace editor_test;
using Access = TonvaleEditorTestAccess;

namespace
{
// The window itself rounds the height to whole units once.
void expectWithinLimitsAndRatio (juce::Rectangle<int> bounds)
{
    // A tolerance of half a unit allows for that single rounding.
    test_common::expectWithinLimitsAndRatio (bounds, 0.5);
}

// Expects the transform to be a uniform scale with no shear or offset, and returns its factor.
float scaleOf (const juce::Component& c)
{
    const auto t = c.getTransform();
    EXPECT_FLOAT_EQ (t.mat00, t.mat11);
    EXPECT_EQ (t.mat01, 0.0f);
    EXPECT_EQ (t.mat10, 0.0f);
    EXPECT_EQ (t.mat02, 0.0f);
    EXPECT_EQ (t.mat12, 0.0f);
    return t.mat00;
}
} // namespace

TEST (EditorWindow, OpensAtTheStoredWidth)
{
    // A stored width of zero or below means none was stored. The height is width * 510 / 620,
    // rounded half to even: 465 gives 382.5, which becomes 382, and 527 gives 433.5, which becomes
    // 434.
    const struct
    {
        int stored, width, height;
    } cases[] = {
        { 0, 620, 510 }, // nothing stored
        { 300, 465, 382 }, // clamped up
        { -5, 620, 510 }, // nothing stored
        { 465, 465, 382 }, // 382.5 rounds to even
        { 527, 527, 434 }, // 433.5 rounds to even
        { 800, 800, 658 },
        { 2000, 1240, 1020 }, // clamped down
    };

    for (const auto& c : cases)
    {
        TonvaleProcessor processor;
        processor.editorWidth = c.stored;

        TonvaleEditor editor (processor);
        EXPECT_EQ (editor.getWidth(), c.width) << c.stored;
        EXPECT_EQ (editor.getHeight(), c.height) << c.stored;
        // The clamped width is written back to the processor.
        EXPECT_EQ (processor.editorWidth.load(), c.width) << c.stored;

        auto& content = Access::content (editor);
        EXPECT_EQ (content.getBounds(), juce::Rectangle<int> (0, 0, 620, 510)) << c.stored;
        EXPECT_FLOAT_EQ (scaleOf (content), (float) c.width / 620.0f) << c.stored;
    }
}

TEST (EditorWindow, AResizeScalesTheCanvasAndStoresTheWidth)
{
    TonvaleProcessor processor;
    TonvaleEditor editor (processor);
    auto& content = Access::content (editor);

    editor.setSize (930, 765);
    EXPECT_FLOAT_EQ (scaleOf (content), 1.5f);
    EXPECT_EQ (content.getBounds(), juce::Rectangle<int> (0, 0, 620, 510));
    EXPECT_EQ (content.getBoundsInParent(), juce::Rectangle<int> (0, 0, 930, 765));
    EXPECT_EQ (processor.editorWidth.load(), 930);

    // The keyboard sits where the design puts it, 1.5 times as large.
    const auto keyboard = editor.getLocalArea (&Access::keyboard (content), Access::keyboard (content).getLocalBounds());
    // The keyboard's design bounds (28, 346, 564, 128) multiplied by 1.5.
    EXPECT_EQ (keyboard, juce::Rectangle<int> (42, 519, 846, 192));
}

TEST (EditorWindow, HostResizesKeepTheLimitsAndTheRatio)
{
    TonvaleProcessor processor;
    TonvaleEditor editor (processor);
    EXPECT_TRUE (editor.isResizable());

    const juce::Rectangle<int> requests[] = {
        { 0, 0, 100, 100 },
        { 0, 0, 5000, 5000 },
        { 0, 0, 700, 300 },
        { 0, 0, 300, 900 },
        { 0, 0, 2000, 800 },
        { 0, 0, 930, 765 },
        { 0, 0, 1240, 1020 },
        { 0, 0, 466, 2000 },
    };

    for (const auto& request : requests)
    {
        // Each request goes through the window's own constrainer.
        editor.setBoundsConstrained (request);
        expectWithinLimitsAndRatio (editor.getBounds());
        EXPECT_EQ (processor.editorWidth.load(), editor.getWidth());
        EXPECT_FLOAT_EQ (scaleOf (Access::content (editor)), (float) editor.getWidth() / 620.0f);

        // A host may also ask the constrainer first and then apply the answer.
        auto asked = request;
        // The flags say the bottom and right edges are being dragged and the top and left are not.
        editor.getConstrainer()->checkBounds (asked, editor.getBounds(), {}, false, false, true, true);
        expectWithinLimitsAndRatio (asked);
    }

    editor.setBoundsConstrained ({ 0, 0, 930, 765 });
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (0, 0, 930, 765));
}

TEST (EditorWindow, TheCornerGripResizesWithinTheLimits)
{
    TonvaleProcessor processor;
    TonvaleEditor editor (processor);

    // JUCE's resize corner: 18 units in the bottom-right corner, above the canvas.
    auto* corner = editor.getChildComponent (editor.getNumChildComponents() - 1);
    ASSERT_NE (dynamic_cast<juce::ResizableCornerComponent*> (corner), nullptr);
    // 602 and 492 are the design width and height minus 18.
    EXPECT_EQ (corner->getBounds(), juce::Rectangle<int> (602, 492, 18, 18));

    const juce::Point<float> grip { 9.0f, 9.0f };
    corner->mouseDown (mouseAt (*corner, grip));

    // Dragging far to the right clamps at the largest width and far up-left at the smallest.
    // Dragging 310 right of the start gives 620 + 310 = 930, with height 765.
    corner->mouseDrag (mouseAt (*corner, grip + juce::Point<float> (2000.0f, 100.0f), grip));
    expectWithinLimitsAndRatio (editor.getBounds());
    EXPECT_EQ (editor.getWidth(), 1240);

    corner->mouseDrag (mouseAt (*corner, grip + juce::Point<float> (-500.0f, -400.0f), grip));
    expectWithinLimitsAndRatio (editor.getBounds());
    EXPECT_EQ (editor.getWidth(), 465);

    corner->mouseDrag (mouseAt (*corner, grip + juce::Point<float> (310.0f, 0.0f), grip));
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (0, 0, 930, 765));
    corner->mouseUp (mouseAt (*corner, grip + juce::Point<float> (310.0f, 0.0f), grip));

    EXPECT_EQ (processor.editorWidth.load(), 930);
    EXPECT_FLOAT_EQ (scaleOf (Access::content (editor)), 1.5f);
    // The grip follows the window's corner: 930 - 18 and 765 - 18.
    EXPECT_EQ (corner->getBounds(), juce::Rectangle<int> (912, 747, 18, 18));
}

TEST (EditorWindow, TheNextWindowOpensAtTheLastWidth)
{
    TonvaleProcessor processor;
    processor.editorWidth = 800;

    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        ASSERT_NE (dynamic_cast<TonvaleEditor*> (editor.get()), nullptr);
        EXPECT_EQ (editor->getWidth(), 800);
        editor->setSize (930, 765);
        // The processor must be told before its editor is deleted.
        processor.editorBeingDeleted (editor.get());
    }
    // The width survives the closed window and is used by the next one.
    EXPECT_EQ (processor.editorWidth.load(), 930);

    std::unique_ptr<juce::AudioProcessorEditor> next (processor.createEditorIfNeeded());
    EXPECT_EQ (next->getBounds(), juce::Rectangle<int> (0, 0, 930, 765));
    processor.editorBeingDeleted (next.get());
}

TEST (EditorWindow, TheWholeWindowDrawsWithTheEditorsLookAndFeel)
{
    TonvaleProcessor processor;
    TonvaleEditor editor (processor);
    auto& lookAndFeel = Access::lookAndFeel (editor);

    EXPECT_EQ (&editor.getLookAndFeel(), &lookAndFeel);
    EXPECT_EQ (&Access::rootButtons (Access::content (editor)).getLookAndFeel(), &lookAndFeel);
    EXPECT_EQ (&Access::keyboard (Access::content (editor)).getLookAndFeel(), &lookAndFeel);
}

TEST (EditorWindow, ClosingWhileAKeyIsHeldReleasesIt)
{
    TonvaleProcessor processor;
    processor.prepareToPlay (48000.0, 512);

    auto editor = std::make_unique<TonvaleEditor> (processor);
    auto& keyboard = Access::keyboard (Access::content (*editor));
    // Pressing the keyboard at (210, 50) queues a note-on. The test expects key 61 at velocity 102
    // on channel 1, then a note-off once the editor is destroyed.
    keyboard.mouseDown (mouseAt (keyboard, { 210.0f, 50.0f }));
    editor.reset();

    const std::vector<Note> expected { { true, 1, 61, 102 }, { false, 1, 61, 0 } };
    EXPECT_EQ (notesOf (takeQueuedInput (processor)), expected);
}

TEST (EditorWindow, OpenEditorsShareOneFontBundleThatGoesWithTheLastOfThem)
{
    TonvaleProcessor first, second;

    auto one = std::make_unique<TonvaleEditor> (first);
    const std::weak_ptr<BrandFonts> bundle = getBrandFonts();
    const juce::Typeface::Ptr oldAnton = bundle.lock()->anton; // keeps its address from being reused

    // The look-and-feel, the canvas, the octave stepper and the keyboard each hold it once.
    EXPECT_EQ (bundle.use_count(), 4);

    auto two = std::make_unique<TonvaleEditor> (second);
    // A second editor takes the same bundle, which doubles the count instead of creating another
    // bundle.
    EXPECT_EQ (bundle.use_count(), 8);

    one.reset();
    EXPECT_EQ (bundle.use_count(), 4);
    two.reset();
    // Once the last editor is gone nothing holds the bundle, so it is freed.
    EXPECT_TRUE (bundle.expired());

    const auto again = std::make_unique<TonvaleEditor> (first);
    // The new editor gets a freshly loaded bundle. Because the old typeface is still held, its
    // address cannot be reused, so a matching pointer could only mean the old bundle came back.
    EXPECT_NE (getBrandFonts()->anton.get(), oldAnton.get());
}

namespace
{
/** A child that notes every look-and-feel it is told about. */
struct LookAndFeelProbe final : juce::Component
{
    void lookAndFeelChanged() override { seen.push_back (&getLookAndFeel()); }
    std::vector<juce::LookAndFeel*> seen;
};
} // namespace

TEST (EditorWindow, ClosingDetachesTheLookAndFeelBeforeItGoes)
{
    TonvaleProcessor processor;
    LookAndFeelProbe probe; // outlives the window

    auto editor = std::make_unique<TonvaleEditor> (processor);
    const auto* own = &Access::lookAndFeel (*editor);
    editor->addChildComponent (probe);
    ASSERT_EQ (&probe.getLookAndFeel(), own);
    probe.seen.clear();

    // Destroying the editor must give its children another look-and-feel, so the probe, which
    // outlives the window, is not left referring to the one being destroyed.
    editor.reset();
    ASSERT_FALSE (probe.seen.empty());
    EXPECT_NE (probe.seen.back(), own);
}

TEST (EditorWindow, WhereTheCanvasFallsShortTheWindowShowsItsDarkBackground)
{
    TonvaleProcessor processor;
    TonvaleEditor editor (processor);
    // At scale 1 the canvas covers only y 0 to 510, so rows 510 to 599 show the window's own fill.
    editor.setSize (620, 600); // a host that ignores the ratio

    const auto image = render (editor);
    EXPECT_EQ (image.getPixelAt (10, 560), juce::Colour (0xff0a0a0a));
    EXPECT_EQ (image.getPixelAt (300, 599), juce::Colour (0xff0a0a0a));
}
