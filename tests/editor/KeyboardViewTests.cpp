/*
 * Tests KeyboardView: key geometry at the 564 by 128 design size, hit testing, the note messages
 * that mouse presses, drags and releases queue into the processor, agreement of its playability
 * and step mapping with mapNote, and the colours and labels it paints. The fixture prepares a
 * TonvaleProcessor, places a view on it, and sets the processor's parameters by plain value before
 * each check. Expected pixels come either from the colour constants or from label images drawn
 * with the same brand font. Repaint tests drive a TestDesktop peer frame by frame, since the view
 * only shows held keys when a frame polls it.
 */
#include "BrandFonts.h"
#include "EditorTestUtils.h"
#include "ImageCompare.h"
#include "KeyMapping.h"
#include "KeyboardView.h"
#include "ScaleSpeller.h"
#include "TestDesktop.h"

#include <gtest/gtest.h>

using namespace editor_test;
using test_common::samePixels;

namespace
{
// Indices into getScales(), passed as the scale parameter's plain value.
constexpr int scaleMajor = 0;
constexpr int scaleMajorPentatonic = 9;
constexpr int scaleBlues = 11;

// Exact ARGB values compared against rendered pixels; whiteSilent and blackPlayable are the same
// colour, so checks on them tell keys apart only by where they look.
const juce::Colour background { 0xff0a0a0a };
const juce::Colour heldBody { 0xffa3b4be };
const juce::Colour whitePlayable { 0xffe8e8e8 };
const juce::Colour whiteSilent { 0xff222222 };
const juce::Colour blackPlayable { 0xff222222 };
const juce::Colour blackSilent { 0xff111111 };
const juce::Colour blackOutline { 0xff4d4d4d };
const juce::Colour lightLabel { 0xfff5f5f5 };
const juce::Colour darkLabel { 0xff0a0a0a };

struct KeyboardViewTest : ::testing::Test
{
    KeyboardViewTest()
    {
        // 564 by 128 is the size every coordinate in the tests below assumes: 110-unit white keys,
        // with the label strip underneath.
        processor.prepareToPlay (48000.0, 512);
        view.setBounds (0, 0, 564, 128);
    }

    // Plain values, so root is a semitone 0 to 11, scale an index, and octave -3 to 3.
    void setParameters (int root, int scale, int layout, int octave)
    {
        setPlain (*processor.rootParam, (float) root);
        setPlain (*processor.scaleParam, (float) scale);
        setPlain (*processor.layoutParam, (float) layout);
        setPlain (*processor.octaveParam, (float) octave);
    }

    std::optional<int> stepOf (int key)
    {
        // Reads the values back through the processor's getters rather than using the arguments,
        // so it sees what the parameters really hold.
        return KeyboardView::playedStep (key, processor.getRoot(), processor.getScale(), processor.getLayout(), processor.getOctave());
    }

    std::string labelOf (int key)
    {
        const auto step = stepOf (key);
        // An empty string stands for a silent key; otherwise the step indexes the scale as spelled
        // for the current root.
        return step.has_value() ? spellScale (processor.getRoot(), processor.getScale())[(size_t) *step] : std::string();
    }

    // Mouse events go straight to the view's handlers, with no window or peer in between.
    void down (juce::Point<float> p) { view.mouseDown (mouseAt (view, p)); }
    void drag (juce::Point<float> p) { view.mouseDrag (mouseAt (view, p)); }
    void up (juce::Point<float> p) { view.mouseUp (mouseAt (view, p)); }

    TonvaleProcessor processor;
    KeyboardView view { processor };
};

// A quarter of the way down; white-key probes are moved 70 units lower so they land below the
// 66-unit black keys.
juce::Point<float> upperMiddle (juce::Rectangle<float> r) { return { r.getCentreX(), r.getY() + r.getHeight() * 0.25f }; }

// Where a key's label band lies, kept two units inside the key's sides.
juce::Rectangle<int> labelBand (const KeyboardView& view, int key)
{
    auto r = view.keyBounds (key);
    if (! KeyboardView::isBlackKey (key))
        r = r.reduced (1.0f, 0.0f);
    // For a 110-high white key the band runs from y 88 to 106; after rounding out to whole pixels,
    // one column is dropped on each side so that blended edge pixels are not compared.
    return juce::Rectangle<float>::leftTopRightBottom (r.getX() + 2.0f, r.getBottom() - 22.0f, r.getRight() - 2.0f, r.getBottom() - 4.0f)
        .getSmallestIntegerContainer()
        .reduced (1, 0);
}

bool bandIsPlain (const juce::Image& image, juce::Rectangle<int> band, juce::Colour colour)
{
    // Every pixel in the half-open band must match exactly; an empty band counts as plain.
    for (int y = band.getY(); y < band.getBottom(); ++y)
        for (int x = band.getX(); x < band.getRight(); ++x)
            if (image.getPixelAt (x, y) != colour)
                return false;
    return true;
}

/** The key's label band as it looks with exactly this text drawn into it. */
juce::Image expectedBand (const KeyboardView& view, int key, const juce::String& text, bool bold, juce::Colour body, juce::Colour ink)
{
    auto r = view.keyBounds (key);
    const bool black = KeyboardView::isBlackKey (key);
    if (! black)
        r = r.reduced (1.0f, 0.0f);

    // The whole view-sized image is filled with the body colour, so only the label band is
    // meaningful when compared.
    juce::Image image (juce::Image::ARGB, view.getWidth(), view.getHeight(), true);
    juce::Graphics g (image);
    g.fillAll (body);
    g.setColour (ink);
    // Black keys use 9-unit text and white keys 10.5; bold marks the root.
    g.setFont (getBrandFonts()->makeFont (black ? 9.0f : 10.5f, bold, 0.0f));
    // An 18-unit-high box ending 4 units above the key's bottom, which covers the same rows that
    // labelBand returns.
    g.drawText (text, juce::Rectangle<float> (r.getX(), r.getBottom() - 22.0f, r.getWidth(), 18.0f), juce::Justification::centredBottom, false);
    return image;
}
} // namespace

//==============================================================================
TEST_F (KeyboardViewTest, KeyRectanglesAtTheDesignSize)
{
    // Keys 48 to 83 span three octaves, 21 white keys, so each is 26.857143 wide.
    const float whiteWidth = 564.0f / 21.0f;

    int whiteIndex = 0;
    for (int key = 48; key <= 83; ++key)
    {
        const auto r = view.keyBounds (key);
        if (KeyboardView::isBlackKey (key))
        {
            EXPECT_FLOAT_EQ (r.getWidth(), 16.651428f) << key;
            EXPECT_FLOAT_EQ (r.getHeight(), 66.0f) << key;
        }
        else
        {
            EXPECT_FLOAT_EQ (r.getX(), (float) whiteIndex * whiteWidth) << key;
            EXPECT_FLOAT_EQ (r.getWidth(), 26.857143f) << key;
            EXPECT_FLOAT_EQ (r.getHeight(), 110.0f) << key;
            ++whiteIndex;
        }
        EXPECT_EQ (r.getY(), 0.0f) << key;
    }
    EXPECT_EQ (whiteIndex, 21);

    // Key 48's right edge at 26.857143, less half of a black key's 16.651428 width, gives
    // 18.531429.
    EXPECT_FLOAT_EQ (view.keyBounds (49).getX(), 18.531429f);
    EXPECT_FLOAT_EQ (view.keyBounds (61).getX(), 206.531433f);
    EXPECT_FLOAT_EQ (view.keyBounds (82).getX(), 528.817139f);
    // The last white key ends exactly at the view's right edge.
    EXPECT_EQ (view.keyBounds (83).getRight(), 564.0f);

    // Each black key is centred on the right edge of the white key at its left.
    EXPECT_FLOAT_EQ (view.keyBounds (61).getCentreX(), view.keyBounds (60).getRight());
}

TEST_F (KeyboardViewTest, KeyUnderAPoint)
{
    // Black keys win over the white key beneath them in their top 66 units; y 110 and below is the
    // label strip; each key's left and top edges belong to it, its right and bottom edges do not.
    const struct
    {
        juce::Point<float> point;
        int key;
    } cases[] = {
        { { 210.0f, 50.0f }, 61 }, // black key over white key 60
        { { 200.0f, 50.0f }, 60 },
        { { 210.0f, 80.0f }, 60 }, // below the black key
        { { 210.0f, 112.0f }, -1 }, // label strip
        { { 563.99f, 50.0f }, 83 },
        { { 564.0f, 50.0f }, -1 },
        { { 0.0f, 0.0f }, 48 },
        { { 0.0f, 110.0f }, -1 },
        { { -0.01f, 50.0f }, -1 },
        { { 20.0f, -0.01f }, -1 },
        { { 206.531433f, 65.99f }, 61 }, // half-open: left and top edges belong to the key
        { { 206.531433f, 66.0f }, 60 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (view.keyAt (c.point), c.key) << c.point.toString();
}

TEST_F (KeyboardViewTest, EveryKeyIsHitAtItsOwnRectangle)
{
    // Each key is found at a point inside its own rectangle, with white keys probed below the
    // black ones (27.5 + 70 = 97.5).
    for (int key = 48; key <= 83; ++key)
        EXPECT_EQ (view.keyAt (upperMiddle (view.keyBounds (key)).translated (0.0f, KeyboardView::isBlackKey (key) ? 0.0f : 70.0f)), key);
}

TEST_F (KeyboardViewTest, NoKeysWhenTheViewIsNoHigherThanTheLabelStrip)
{
    // The label strip is 18 units (128 less the 110 of a white key), so a view 18 high has no key
    // area; the loop also probes one unit above and below it.
    view.setSize (564, 18);
    for (float x = 0.0f; x < 564.0f; x += 7.0f)
        for (float y = -1.0f; y < 19.0f; y += 1.0f)
            ASSERT_EQ (view.keyAt ({ x, y }), -1);
}

TEST (KeyboardViewStatic, BlackKeysByPitchClassAlsoBelowZero)
{
    for (int note = -30; note < 140; ++note)
    {
        // Double modulo keeps negative notes in 0 to 11: -11 % 12 is -11, plus 12 gives 1, a black
        // key.
        const int pc = ((note % 12) + 12) % 12;
        const bool black = pc == 1 || pc == 3 || pc == 6 || pc == 8 || pc == 10;
        EXPECT_EQ (KeyboardView::isBlackKey (note), black) << note;
    }
}

//==============================================================================
TEST_F (KeyboardViewTest, PressDragAndReleasePlayOneKeyAtATimeOnChannelOne)
{
    // x 210 lies in key 61's span from 206.53 to 223.18, and y 50 is above its 66-unit bottom.
    const juce::Point<float> on61 { 210.0f, 50.0f };
    const juce::Point<float> on62 = upperMiddle (view.keyBounds (62)).translated (0.0f, 70.0f);

    down (on61);
    drag (on61.translated (3.0f, 5.0f)); // still key 61
    drag (on62);
    drag (on62.translated (-2.0f, 1.0f));
    up (on62);

    // A drag onto a new key releases the old one before pressing the new one; moves within one key
    // send nothing; presses carry velocity 102 and releases 0, all on channel 1.
    const std::vector<Note> expected { { true, 1, 61, 102 }, { false, 1, 61, 0 }, { true, 1, 62, 102 }, { false, 1, 62, 0 } };
    EXPECT_EQ (notesOf (takeQueuedInput (processor)), expected);
}

TEST_F (KeyboardViewTest, TheProcessorMapsAClickedKeyLikeAHostKey)
{
    setParameters (0, scaleMajor, allKeys, 0);

    // The view queues the raw key; the processor maps it during the block.
    down ({ 210.0f, 50.0f }); // key 61: the second degree of C major, note 62
    const std::vector<Note> pressed { { true, 1, 62, 102 } };
    EXPECT_EQ (notesOf (runBlock (processor)), pressed);
    // The keyboard state keeps the key that was clicked, 61, not the 62 that sounds.
    EXPECT_TRUE (processor.keyboardState.isNoteOn (1, 61));

    up ({ 210.0f, 50.0f });
    const std::vector<Note> released { { false, 1, 62, 0 } };
    EXPECT_EQ (notesOf (runBlock (processor)), released);
}

TEST_F (KeyboardViewTest, PressesThatHitNoKeyAndRepeatedReleasesSendNothing)
{
    down ({ 210.0f, 112.0f }); // label strip
    drag ({ 300.0f, 120.0f });
    up ({ 300.0f, 120.0f });
    EXPECT_TRUE (takeQueuedInput (processor).empty());

    down ({ 200.0f, 50.0f });
    up ({ 200.0f, 50.0f });
    // The second release of an already released key adds nothing.
    up ({ 200.0f, 50.0f });
    const std::vector<Note> once { { true, 1, 60, 102 }, { false, 1, 60, 0 } };
    EXPECT_EQ (notesOf (takeQueuedInput (processor)), once);
}

TEST_F (KeyboardViewTest, DraggingOffTheKeysReleasesAndDraggingBackPressesAgain)
{
    down ({ 200.0f, 50.0f });
    // Leaving the view in any direction releases the key, and returning presses it again.
    drag ({ 200.0f, 140.0f }); // below the view
    drag ({ 600.0f, 50.0f }); // right of the view
    drag ({ 200.0f, 50.0f });
    up ({ 200.0f, 50.0f });

    const std::vector<Note> expected { { true, 1, 60, 102 }, { false, 1, 60, 0 }, { true, 1, 60, 102 }, { false, 1, 60, 0 } };
    EXPECT_EQ (notesOf (takeQueuedInput (processor)), expected);
}

TEST_F (KeyboardViewTest, AKeyEndedElsewhereIsReleasedWithoutAMessage)
{
    down ({ 200.0f, 50.0f });
    EXPECT_EQ (takeQueuedInput (processor).size(), 1u);

    // With the note already cleared from the keyboard state, the view's release finds nothing to
    // end and queues no message.
    processor.keyboardState.reset(); // as prepareToPlay does
    up ({ 200.0f, 50.0f });
    EXPECT_TRUE (takeQueuedInput (processor).empty());
}

TEST (KeyboardViewLifetime, DestroyingTheViewReleasesTheHeldKey)
{
    TonvaleProcessor processor;
    processor.prepareToPlay (48000.0, 512);

    auto view = std::make_unique<KeyboardView> (processor);
    view->setBounds (0, 0, 564, 128);
    view->mouseDown (mouseAt (*view, { 210.0f, 50.0f }));
    // Destroying the view while a key is held queues a note-off for it.
    view.reset();

    const std::vector<Note> expected { { true, 1, 61, 102 }, { false, 1, 61, 0 } };
    EXPECT_EQ (notesOf (takeQueuedInput (processor)), expected);
    // The 0xffff mask covers all 16 channels.
    EXPECT_FALSE (processor.keyboardState.isNoteOnForChannels (0xffff, 61));
}

TEST_F (KeyboardViewTest, RealMouseInputThroughTheWindowPlaysTheKeys)
{
    TestDesktop desktop (view);
    // x 230 lies on key 62, left of key 63, which begins near 233.4 at this height.
    desktop.peer().click ({ 210.0f, 50.0f }, juce::Point<float> (230.0f, 50.0f)); // key 61, dragged to 62

    const std::vector<Note> expected { { true, 1, 61, 102 }, { false, 1, 61, 0 }, { true, 1, 62, 102 }, { false, 1, 62, 0 } };
    EXPECT_EQ (notesOf (takeQueuedInput (processor)), expected);
}

//==============================================================================
TEST (KeyboardViewPlayability, AgreesWithTheProcessorsMappingEverywhere)
{
    const auto& scales = getScales();
    // Every key, root, scale, layout and octave: 128 × 12 × each scale × 3 × 7 combinations;
    // ASSERT stops at the first disagreement.
    for (int key = 0; key < 128; ++key)
        for (int root = 0; root < 12; ++root)
            for (const auto& scale : scales)
                for (int layout = 0; layout < 3; ++layout)
                    for (int octave = -3; octave <= 3; ++octave)
                    {
                        const int out = mapNote (key, root, scale, layout, octave);
                        const auto step = KeyboardView::playedStep (key, root, scale, layout, octave);
                        ASSERT_EQ (step.has_value(), out >= 0) << key << " " << root << " " << scale.name << " " << layout << " " << octave;
                        if (step.has_value())
                        {
                            // The label names the pitch class the key really sounds.
                            const int rootOffset = root <= 6 ? root : root - 12;
                            // Roots above 6 sit below the reference, e.g. root 7 (G) gives offset
                            // -5; the sounding note less that offset, mod 12, must equal the
                            // step's interval.
                            ASSERT_EQ (((out - rootOffset) % 12 + 12) % 12, scale.intervals[(size_t) *step]);
                        }
                    }
}

TEST_F (KeyboardViewTest, WhiteKeysWithSevenNoteScalesPlayEveryWhiteKey)
{
    // Only seven-note scales are checked: on the whiteKeys layout they must play each white key
    // and no black key, for every root and octave.
    for (int scaleIndex = 0; scaleIndex < (int) getScales().size(); ++scaleIndex)
    {
        if (getScales()[(size_t) scaleIndex].noteCount != 7)
            continue;

        for (int root = 0; root < 12; ++root)
            for (int octave = -3; octave <= 3; ++octave)
            {
                setParameters (root, scaleIndex, whiteKeys, octave);
                for (int key = 48; key <= 83; ++key)
                    ASSERT_EQ (stepOf (key).has_value(), ! KeyboardView::isBlackKey (key)) << key;
            }
    }
}

TEST_F (KeyboardViewTest, LabelsOfTheScaleNotes)
{
    // In whiteKeys layout, key 60 plays step 0, so each white key above it names the next scale
    // note.
    setParameters (2, scaleMajor, whiteKeys, 0); // D major
    EXPECT_EQ (labelOf (60), "D");
    EXPECT_EQ (stepOf (60), 0);
    EXPECT_EQ (labelOf (62), "E");
    EXPECT_EQ (labelOf (64), "F#");
    EXPECT_EQ (labelOf (65), "G");

    // Pentatonic on the black keys: key 61 takes the root, and only black keys play.
    setParameters (0, scaleMajorPentatonic, blackKeys, 0);
    EXPECT_EQ (labelOf (61), "C");
    EXPECT_EQ (stepOf (61), 0);
    EXPECT_EQ (labelOf (51), "D");
    for (int key = 48; key <= 83; ++key)
        EXPECT_EQ (stepOf (key).has_value(), KeyboardView::isBlackKey (key)) << key;

    setParameters (0, scaleBlues, whiteKeys, 0);
    std::vector<int> roots;
    for (int key = 48; key <= 83; ++key)
        if (stepOf (key) == 0)
            roots.push_back (key);
    // Step 0 recurs every six white keys, counting from key 60: 50 lies six white keys below it,
    // 71 six above, 81 six past 71.
    EXPECT_EQ (roots, (std::vector<int> { 50, 60, 71, 81 }));
}

TEST_F (KeyboardViewTest, KeysPastTheMidiRangeAreSilent)
{
    // At octave +3, key 78 already reaches note 127, so keys 79 to 83 would be past the MIDI
    // range.
    setParameters (0, scaleMajor, allKeys, 3);
    for (int key = 79; key <= 83; ++key)
        EXPECT_FALSE (stepOf (key).has_value()) << key;
    EXPECT_TRUE (stepOf (78).has_value());
    EXPECT_EQ (mapNote (78, 0, processor.getScale(), allKeys, 3), 127);

    // At octave -3 with root G, key 49 maps to note 0, leaving key 48 below the range.
    setParameters (7, scaleMajor, allKeys, -3); // G
    EXPECT_FALSE (stepOf (48).has_value());
    EXPECT_TRUE (stepOf (49).has_value());
    EXPECT_EQ (mapNote (49, 7, processor.getScale(), allKeys, -3), 0);

    // The same limit in whiteKeys layout: only white keys are tested against it.
    setParameters (6, scaleMajorPentatonic, whiteKeys, 3); // F#
    for (const int key : { 79, 81, 83 })
        EXPECT_FALSE (stepOf (key).has_value()) << key;
    EXPECT_TRUE (stepOf (77).has_value());
}

//==============================================================================
TEST_F (KeyboardViewTest, PaintsKeysByPlayability)
{
    setParameters (2, scaleMajor, whiteKeys, 0); // D major on the white keys
    const auto image = render (view);

    // Gaps between white keys, and the strip between the keys and the octave labels.
    EXPECT_EQ (image.getPixelAt (188, 100), background);
    // x 188 sits on the boundary between white keys 7 and 8 (7 × 26.857 ≈ 188.0); y 111 lies just
    // below the 110-unit white keys.
    EXPECT_EQ (image.getPixelAt (200, 111), background);

    EXPECT_EQ (image.getPixelAt (189, 80), whitePlayable);
    EXPECT_EQ (image.getPixelAt (212, 80), whitePlayable);
    // x 214 is inside key 61, which plays nothing when the scale is on the white keys.
    EXPECT_EQ (image.getPixelAt (214, 30), blackSilent); // key 61
    // Key 61's dark rim over key 60: 1.5 units, so its pixel column is blended but near black.
    EXPECT_LT (image.getPixelAt (205, 30).getBrightness(), 0.1f);
    // Pixel columns 204 and 225 lie just outside key 61's span on each side.
    EXPECT_EQ (image.getPixelAt (204, 30), whitePlayable); // the rim ends there, on both sides
    EXPECT_EQ (image.getPixelAt (225, 30), whitePlayable);
    EXPECT_EQ (image.getPixelAt (214, 0), blackSilent); // no outline on a silent key

    // Labels: key 60 "D" in bold, key 62 "E", nothing on a silent black key.
    EXPECT_TRUE (samePixels (image, expectedBand (view, 60, "D", true, whitePlayable, darkLabel), labelBand (view, 60)));
    // A plain D must not match, so the root's label really is bold.
    EXPECT_FALSE (samePixels (image, expectedBand (view, 60, "D", false, whitePlayable, darkLabel), labelBand (view, 60)));
    EXPECT_TRUE (samePixels (image, expectedBand (view, 64, "F#", false, whitePlayable, darkLabel), labelBand (view, 64)));
    // The key's inside, kept clear of its edges, holds no label at all.
    EXPECT_TRUE (bandIsPlain (image, view.keyBounds (61).reduced (2.0f).getSmallestIntegerContainer().reduced (1), blackSilent));

    // Black keys now play and white keys are silent, so the body colours swap roles.
    setParameters (0, scaleMajorPentatonic, blackKeys, 0);
    const auto pentatonic = render (view);

    EXPECT_EQ (pentatonic.getPixelAt (214, 20), blackPlayable);
    EXPECT_EQ (pentatonic.getPixelAt (214, 0), blackOutline); // the 1-unit outline along the body's top edge
    EXPECT_EQ (pentatonic.getPixelAt (200, 80), whiteSilent);
    // Silent white keys show no label.
    EXPECT_TRUE (bandIsPlain (pentatonic, labelBand (view, 60), whiteSilent));
    EXPECT_TRUE (samePixels (pentatonic, expectedBand (view, 61, "C", true, blackPlayable, lightLabel), labelBand (view, 61)));
    EXPECT_TRUE (samePixels (pentatonic, expectedBand (view, 51, "D", false, blackPlayable, lightLabel), labelBand (view, 51)));
}

TEST_F (KeyboardViewTest, OctaveLabelsUnderTheCs)
{
    const auto image = render (view);

    // Each C gets "C" followed by key / 12 - 1: 48 gives C3, 60 gives C4, 72 gives C5.
    for (const int key : { 48, 60, 72 })
    {
        const auto b = view.keyBounds (key);
        juce::Image expected (juce::Image::ARGB, view.getWidth(), view.getHeight(), true);
        juce::Graphics g (expected);
        g.fillAll (background);
        g.setColour (juce::Colour (0xff5c5c5c));
        g.setFont (getBrandFonts()->makeFont (9.0f, false, 0.08f));
        g.drawText ("C" + juce::String (key / 12 - 1), juce::Rectangle<float> (b.getX(), 114.0f, b.getWidth(), 14.0f), juce::Justification::centred, false);

        // The row is inset one pixel on each side to leave the blended key edges out.
        const auto row = juce::Rectangle<int> ((int) b.getX() + 1, 114, (int) b.getWidth() - 2, 14);
        EXPECT_TRUE (samePixels (image, expected, row)) << key;
        // Guards against a match where both images are just background.
        EXPECT_FALSE (bandIsPlain (image, row, background)) << key;
    }
}

TEST_F (KeyboardViewTest, HostNotesOnAnyChannelHighlightTheirKeys)
{
    setParameters (0, scaleMajor, whiteKeys, 0);
    TestDesktop desktop (view);
    auto& peer = desktop.peer();

    // With nothing held, a frame repaints nothing.
    peer.frame();
    EXPECT_TRUE (peer.repaints.empty()) << "nothing held, nothing to repaint";

    juce::MidiBuffer events;
    // Host notes on channel 5 light up their keys; note 90 lies beyond key 83, so it is not on the
    // keyboard.
    events.addEvent (juce::MidiMessage::noteOn (5, 60, (juce::uint8) 90), 10);
    events.addEvent (juce::MidiMessage::noteOn (5, 64, (juce::uint8) 90), 10);
    events.addEvent (juce::MidiMessage::noteOn (5, 90, (juce::uint8) 90), 11);
    runBlock (processor, events);

    peer.frame();
    // The whole chord causes a single repaint, of the view's full bounds.
    ASSERT_EQ (peer.repaints.size(), 1u);
    EXPECT_EQ (peer.repaints.front(), view.getBounds());
    peer.repaints.clear();

    peer.frame();
    EXPECT_TRUE (peer.repaints.empty()) << "no change since the last frame: the first stored both keys of the chord";

    auto image = render (view);
    // Key 60 shows the held colour with a bold label, while key 62, which the chord does not
    // touch, stays playable white.
    EXPECT_EQ (image.getPixelAt (200, 80), heldBody);
    EXPECT_TRUE (samePixels (image, expectedBand (view, 60, "C", true, heldBody, darkLabel), labelBand (view, 60)));
    EXPECT_EQ (image.getPixelAt (228, 80), whitePlayable);

    juce::MidiBuffer offs;
    offs.addEvent (juce::MidiMessage::noteOff (5, 90), 0);
    runBlock (processor, offs);
    peer.frame();
    // Releasing a note outside the keyboard changes nothing that is drawn.
    EXPECT_TRUE (peer.repaints.empty()) << "key 90 is not on the keyboard";

    juce::MidiBuffer off60;
    off60.addEvent (juce::MidiMessage::noteOff (5, 60), 0);
    runBlock (processor, off60);
    peer.frame();
    // Releasing key 60 repaints once, and the key goes back to playable white.
    EXPECT_EQ (peer.repaints.size(), 1u);
    EXPECT_EQ (render (view).getPixelAt (200, 80), whitePlayable);
}

TEST_F (KeyboardViewTest, APressShowsAtTheNextFrameNotAtTheClick)
{
    TestDesktop desktop (view);
    auto& peer = desktop.peer();

    down ({ 200.0f, 50.0f });
    // A click repaints nothing at once; the change only shows at the next frame.
    EXPECT_TRUE (peer.repaints.empty());

    peer.frame();
    ASSERT_EQ (peer.repaints.size(), 1u);
    EXPECT_EQ (render (view).getPixelAt (200, 80), heldBody);

    up ({ 200.0f, 50.0f });
    peer.repaints.clear();
    peer.frame();
    // The release also waits for the following frame before repainting.
    EXPECT_EQ (peer.repaints.size(), 1u);
}

TEST_F (KeyboardViewTest, AHeldKeyThatPlaysNothingIsHighlightedWithoutALabel)
{
    // C major on the black keys leaves white key 60 silent.
    setParameters (0, scaleMajor, blackKeys, 0);
    down ({ 200.0f, 80.0f }); // key 60, silent on the black keys

    const auto image = render (view);
    EXPECT_EQ (image.getPixelAt (200, 40), heldBody);
    EXPECT_TRUE (bandIsPlain (image, labelBand (view, 60), heldBody));

    down ({ 210.0f, 30.0f }); // key 61: held and playable, a dark label and no outline
    const auto black = render (view);
    // Key 61 is held, so its top row shows the held body colour and not the playable outline.
    EXPECT_EQ (black.getPixelAt (214, 0), heldBody);
    EXPECT_TRUE (samePixels (black, expectedBand (view, 61, "C", true, heldBody, darkLabel), labelBand (view, 61)));
}
