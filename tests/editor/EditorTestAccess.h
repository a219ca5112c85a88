/*
 * Static accessors give tests references to the editor's canvas and look-and-feel, and to the
 * canvas's button rows, octave stepper and keyboard. The hint-area rectangle comes back as a copy.
 * The rows and the stepper are returned as plain components.
 */
#pragma once

#include "TonvaleEditor.h"

/** Lets the editor tests reach the window's and the canvas's private parts. */
struct TonvaleEditorTestAccess
{
    static TonvaleEditor::Content& content (TonvaleEditor& editor) { return editor.content; }
    static TonvaleLookAndFeel& lookAndFeel (TonvaleEditor& editor) { return editor.lookAndFeel; }

    static juce::Rectangle<int> hintArea (const TonvaleEditor::Content& c) { return c.hintArea; }
    static juce::Component& rootButtons (TonvaleEditor::Content& c) { return c.rootButtons; }
    static juce::Component& scaleButtons (TonvaleEditor::Content& c) { return c.scaleButtons; }
    static juce::Component& layoutButtons (TonvaleEditor::Content& c) { return c.layoutButtons; }
    static juce::Component& octaveStepper (TonvaleEditor::Content& c) { return c.octaveStepper; }
    static KeyboardView& keyboard (TonvaleEditor::Content& c) { return c.keyboard; }
};
