#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>

/** The editor's four typefaces, made once from the fonts embedded in the module and
    shared by every open editor. Every text the editor draws uses a font from here.

    Sizes are point heights in the usual sense: the em square of the face is that
    many units tall. (JUCE 7's FreeType typefaces would otherwise size a "point
    height" by the ascender, which makes Cousine a fifth larger and Anton a sixth
    smaller than the same size anywhere else.)
*/
struct BrandFonts final
{
    BrandFonts();

    /** Cousine Bold when bold is true, else Cousine Regular. */
    juce::Font makeFont (float pointHeight, bool bold, float extraKerning) const;

    /** Anton Regular, no extra kerning. */
    juce::Font makeTitleFont (float pointHeight) const;

    /** Montserrat ExtraBold, no extra kerning. */
    juce::Font makeLogoFont (float pointHeight) const;

    const juce::Typeface::Ptr anton;
    const juce::Typeface::Ptr cousineRegular;
    const juce::Typeface::Ptr cousineBold;
    const juce::Typeface::Ptr montserratExtraBold;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrandFonts)
};

/** The bundle some holder still holds, or a new one; never empty. Safe from any thread. */
std::shared_ptr<BrandFonts> getBrandFonts();

/** The advance width of text laid out in the font, extra kerning included after every
    character (the last too). Every measurement of editor text goes through here. */
float getStringWidth (const juce::Font& font, const juce::String& text);
