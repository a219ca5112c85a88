#include "BrandFonts.h"

#include "FontTables.h"

#include <BinaryData.h>

namespace
{
// A typeface made from a whole in-memory TrueType file; JUCE keeps its own copy of the bytes.
juce::Typeface::Ptr loadTypeface (const char* data, int size)
{
    return juce::Typeface::createSystemTypefaceFor (data, (size_t) juce::jmax (0, size));
}

// A font whose em square is pointHeight units tall. JUCE measures a typeface in units
// of its line height (ascent plus descent in the platform's own metrics), so the em
// size per unit of height is read off one glyph: its width relative to the height
// against its advance relative to the em square.
juce::Font makeSizedFont (const juce::Typeface::Ptr& typeface, const char* data, int size, float pointHeight)
{
    const juce::Font font (typeface);
    const FontTables tables (data, size);
    const auto unitsPerEm = tables.getUnitsPerEm();
    const auto advance = tables.getAdvance ('M');
    const auto relativeWidth = typeface->getStringWidth ("M");

    if (unitsPerEm <= 0 || advance <= 0 || relativeWidth <= 0.0f)
        return font.withPointHeight (pointHeight);

    const auto emPerHeight = relativeWidth * (float) unitsPerEm / (float) advance;
    return font.withHeight (pointHeight / emPerHeight);
}
} // namespace

BrandFonts::BrandFonts()
    : anton (loadTypeface (BinaryData::AntonRegular_ttf, BinaryData::AntonRegular_ttfSize)),
      cousineRegular (loadTypeface (BinaryData::CousineRegular_ttf, BinaryData::CousineRegular_ttfSize)),
      cousineBold (loadTypeface (BinaryData::CousineBold_ttf, BinaryData::CousineBold_ttfSize)),
      montserratExtraBold (loadTypeface (BinaryData::MontserratExtraBold_ttf, BinaryData::MontserratExtraBold_ttfSize))
{
}

juce::Font BrandFonts::makeFont (float pointHeight, bool bold, float extraKerning) const
{
    const auto font = bold ? makeSizedFont (cousineBold, BinaryData::CousineBold_ttf, BinaryData::CousineBold_ttfSize, pointHeight)
                           : makeSizedFont (cousineRegular, BinaryData::CousineRegular_ttf, BinaryData::CousineRegular_ttfSize, pointHeight);
    return font.withExtraKerningFactor (extraKerning);
}

juce::Font BrandFonts::makeTitleFont (float pointHeight) const
{
    return makeSizedFont (anton, BinaryData::AntonRegular_ttf, BinaryData::AntonRegular_ttfSize, pointHeight);
}

juce::Font BrandFonts::makeLogoFont (float pointHeight) const
{
    return makeSizedFont (montserratExtraBold, BinaryData::MontserratExtraBold_ttf, BinaryData::MontserratExtraBold_ttfSize, pointHeight);
}

std::shared_ptr<BrandFonts> getBrandFonts()
{
    // The cache only watches the bundle: the last holder to let go frees it.
    static juce::SpinLock lock;
    static std::weak_ptr<BrandFonts> cache;

    const juce::SpinLock::ScopedLockType scopedLock (lock);

    if (auto existing = cache.lock())
        return existing;

    std::shared_ptr<BrandFonts> fonts (new BrandFonts());
    cache = fonts;
    return fonts;
}

float getStringWidth (const juce::Font& font, const juce::String& text)
{
    return font.getStringWidthFloat (text);
}
