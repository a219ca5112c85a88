#pragma once

#include <juce_graphics/juce_graphics.h>

/** The colours the editor's parts share, named by what they do. A colour that only
    one part draws stays with that part. */
namespace EditorColours
{
/** The canvas behind everything, and dark text on a light fill. */
inline const juce::Colour background { 0xff0a0a0a };

/** Headings, values, selected captions and selected buttons' fills. */
inline const juce::Colour primaryText { 0xfff5f5f5 };

/** Labels, unselected captions and outlines under the mouse. */
inline const juce::Colour secondaryText { 0xffa3a3a3 };

/** The least prominent text: the footer and the keyboard's octave marks. */
inline const juce::Colour faintText { 0xff5c5c5c };

/** Thin lines at rest: playable black keys' rims and the resize corner. */
inline const juce::Colour outline { 0xff4d4d4d };
} // namespace EditorColours
