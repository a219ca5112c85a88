#pragma once

#include "BrandFonts.h"
#include "Scale.h"
#include "TonvaleProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>

/** The editor's playable keyboard of three octaves, MIDI 48 to 83. It marks the keys
    that play a note under the current root, scale, keys layout and octave, labels them
    with the note they play, highlights keys held on any channel, and plays the key under
    the mouse into the processor's keyboard state on channel 1. */
class KeyboardView final : public juce::Component
{
public:
    explicit KeyboardView (TonvaleProcessor& processor);
    ~KeyboardView() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    /** Moves the key held with the mouse; -1 releases it. */
    void setPressedKey (int key);

    /** The key under a point in the view's coordinates, or -1. */
    int keyAt (juce::Point<float> position) const;

    /** The unreduced rectangle of a key from 48 to 83. */
    juce::Rectangle<float> keyBounds (int key) const;

    static bool isBlackKey (int note);

    /** The step of the scale that a key plays (an index into the spelled names), or
        nothing when the key plays no note. The processor's own mapping (mapKey), so a
        key is shown as playable exactly when pressing it sounds a note. */
    static std::optional<int> playedStep (int key, int root, const Scale& scale, int layout, int octave);

    /** Runs once per display frame: repaints when a key's held state changed. */
    void pollHeldKeys();

    static constexpr int lowestKey = 48;
    static constexpr int highestKey = 83;

private:
    TonvaleProcessor& processor;
    std::shared_ptr<BrandFonts> fonts;
    bool keyDown[128] {};
    int pressedKey = -1;
    juce::VBlankAttachment vblank;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyboardView)
};
