/*
 * Draws three octaves of keys, MIDI 48 to 83, and turns mouse presses into notes in the
 * processor's keyboard state. keyBounds derives each key's rectangle from the component size, and
 * both keyAt and paint use it, so hit-testing and drawing agree. The mouse's key lives in
 * pressedKey and changes only through setPressedKey, which ends the old note before starting the
 * new one. A per-frame callback compares every key's held state with keyDown and repaints on a
 * change, so notes reaching the keyboard state from elsewhere light up too.
 */
#include "KeyboardView.h"

#include "EditorColours.h"
#include "FloorMath.h"
#include "KeyMapping.h"
#include "ScaleSpeller.h"

#include <algorithm>

namespace
{
// For a white key its index among the seven white keys of its octave; for a black key
// the index of the white key to its left.
constexpr int whiteKeyIndex[12] { 0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6 };

// The bottom strip holds the octave marks drawn at the end of paint; keys stop above it.
constexpr float labelStripHeight = 18.0f;
// Each white key is a 21st of the width: 564 wide gives about 26.9 per key.
constexpr float whiteKeysAcross = 21.0f;
constexpr float blackKeyWidthRatio = 0.62f;
constexpr float blackKeyHeightRatio = 0.6f;

constexpr float keyCorner = 3.0f;
constexpr float velocity = 0.8f;

const juce::Colour heldBody { 0xffa3b4be };
const juce::Colour whitePlayableBody { 0xffe8e8e8 };
const juce::Colour whiteSilentBody { 0xff222222 };
const juce::Colour blackPlayableBody { 0xff222222 };
const juce::Colour blackSilentBody { 0xff111111 };
} // namespace

KeyboardView::KeyboardView (TonvaleProcessor& p)
    : processor (p),
      fonts (getBrandFonts()),
      vblank (this, [this]
              { pollHeldKeys(); })
{
    // Opaque because paint fills the whole area first.
    setOpaque (true);
}

KeyboardView::~KeyboardView()
{
    // A key still held with the mouse would otherwise sound on in the host forever.
    setPressedKey (-1);
}

//==============================================================================
bool KeyboardView::isBlackKey (int note)
{
    // floorMod keeps negative notes in 0 to 11, so -1 counts as 11, a white key.
    switch (floorMod (note, 12))
    {
        case 1:
        case 3:
        case 6:
        case 8:
        case 10:
            return true;
        default:
            return false;
    }
}

juce::Rectangle<float> KeyboardView::keyBounds (int key) const
{
    const float keysHeight = std::max (0.0f, (float) getHeight() - labelStripHeight);
    const float whiteWidth = (float) getWidth() / whiteKeysAcross;

    const int pc = floorMod (key, 12);
    // Key 61 gives pc 1, octave index 1 and white index 0, so x is 7 white widths and the black
    // key is centred on that key's right edge; keys below lowestKey fall outside this arithmetic.
    const int octaveIndex = (key - lowestKey) / 12;
    const float x = (float) (whiteKeyIndex[pc] + 7 * octaveIndex) * whiteWidth;

    if (! isBlackKey (key))
        return { x, 0.0f, whiteWidth, keysHeight };

    // Centred on the right edge of the white key to its left.
    const float blackWidth = whiteWidth * blackKeyWidthRatio;
    return { (x + whiteWidth) - blackWidth * 0.5f, 0.0f, blackWidth, keysHeight * blackKeyHeightRatio };
}

int KeyboardView::keyAt (juce::Point<float> position) const
{
    const auto contains = [position] (juce::Rectangle<float> r)
    {
        // Half-open, so a point on the edge shared by two white keys belongs only to the right
        // one.
        return r.getX() <= position.x && position.x < r.getX() + r.getWidth() && r.getY() <= position.y && position.y < r.getY() + r.getHeight();
    };

    // Black keys lie over the white ones, so they get the first chance.
    for (const bool black : { true, false })
        for (int key = lowestKey; key <= highestKey; ++key)
            if (isBlackKey (key) == black && contains (keyBounds (key)))
                return key;

    // Also -1 in the label strip, which no key reaches.
    return -1;
}

std::optional<int> KeyboardView::playedStep (int key, int root, const Scale& scale, int layout, int octave)
{
    const auto mapped = mapKey (key, root, scale, layout, octave);
    if (! mapped.has_value())
        return std::nullopt;

    return mapped->step;
}

//==============================================================================
void KeyboardView::mouseDown (const juce::MouseEvent& e)
{
    setPressedKey (keyAt (e.position));
}

void KeyboardView::mouseDrag (const juce::MouseEvent& e)
{
    setPressedKey (keyAt (e.position));
}

void KeyboardView::mouseUp (const juce::MouseEvent&)
{
    setPressedKey (-1);
}

void KeyboardView::setPressedKey (int key)
{
    // Repeated drag events over the same key send nothing.
    if (key == pressedKey)
        return;

    // Note-off first, so dragging across keys never leaves two mouse notes sounding.
    if (pressedKey >= 0)
        processor.keyboardState.noteOff (1, pressedKey, 0.0f);

    pressedKey = key;

    // -1, from a release or a point between keys, ends the mouse note without starting another.
    if (key >= 0)
        processor.keyboardState.noteOn (1, key, velocity);
}

void KeyboardView::pollHeldKeys()
{
    bool changed = false;

    for (int key = lowestKey; key <= highestKey; ++key)
    {
        // 0xffff has one bit per MIDI channel, so a key held on any of the 16 counts.
        const bool down = processor.keyboardState.isNoteOnForChannels (0xffff, key);
        // The scan goes on after a change so keyDown is current for every key.
        changed = changed || down != keyDown[key];
        keyDown[key] = down;
    }

    if (changed)
        repaint();
}

//==============================================================================
void KeyboardView::paint (juce::Graphics& g)
{
    g.fillAll (EditorColours::background);

    // Through the processor's accessors, which keep every value inside its range, so the
    // keys show exactly what the engine plays.
    const int root = processor.getRoot();
    const Scale& scale = processor.getScale();
    const int layout = processor.getLayout();
    const int octave = processor.getOctave();
    const auto names = spellScale (root, scale);

    // White keys first, then black keys over them, the reverse of keyAt's hit order.
    for (const bool black : { false, true })
    {
        for (int key = lowestKey; key <= highestKey; ++key)
        {
            if (isBlackKey (key) != black)
                continue;

            auto r = keyBounds (key);
            // Narrowed one unit each side so adjacent white keys show a gap.
            if (! black)
                r = r.reduced (1.0f, 0.0f);

            const auto step = playedStep (key, root, scale, layout, octave);
            const bool held = processor.keyboardState.isNoteOnForChannels (0xffff, key);

            if (black)
            {
                // A background-coloured halo 1.5 units larger separates a black key from the white
                // keys it overlaps.
                g.setColour (EditorColours::background);
                g.fillRoundedRectangle (r.expanded (1.5f), keyCorner);
            }

            if (held)
                g.setColour (heldBody);
            else if (black)
                g.setColour (step.has_value() ? blackPlayableBody : blackSilentBody);
            else
                g.setColour (step.has_value() ? whitePlayableBody : whiteSilentBody);

            g.fillRoundedRectangle (r, keyCorner);

            // Silent keys get only a body: no rim and no name.
            if (! step.has_value())
                continue;

            if (black && ! held)
            {
                g.setColour (EditorColours::outline);
                g.drawRoundedRectangle (r.reduced (0.5f), keyCorner, 1.0f);
            }

            // Bold marks step 0, the tonic.
            g.setFont (fonts->makeFont (black ? 9.0f : 10.5f, *step == 0, 0.0f));
            g.setColour (black && ! held ? EditorColours::primaryText : EditorColours::background);

            // The band from 22 to 4 units above the key's bottom edge.
            const float top = r.getY() + (r.getHeight() - 22.0f);
            const float height = std::max (0.0f, std::max (0.0f, r.getBottom() - top) - 4.0f);
            const juce::Rectangle<float> area { r.getX(), top, r.getWidth(), height };

            // step indexes names, which spellScale built for the same root and scale.
            g.drawText (juce::String::fromUTF8 (names[(size_t) *step].c_str()), area, juce::Justification::centredBottom, false);
        }
    }

    g.setFont (fonts->makeFont (9.0f, false, 0.08f));
    g.setColour (EditorColours::faintText);

    // Marks under the C keys only: 48 / 12 - 1 gives C3, then C4 and C5.
    for (const int key : { 48, 60, 72 })
    {
        const auto b = keyBounds (key);
        const juce::Rectangle<float> area { b.getX(), (float) getHeight() - 14.0f, b.getWidth(), 14.0f };
        g.drawText ("C" + juce::String (key / 12 - 1), area, juce::Justification::centred, false);
    }
}
