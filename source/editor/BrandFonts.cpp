#include "BrandFonts.h"

#include <BinaryData.h>

#include <cstdint>
#include <cstring>

namespace
{
// Just enough of the TrueType tables to find a face's em size in font units and the
// advance of one character. Any read past the end gives 0, which the caller treats as
// "unknown".
class FontTables final
{
public:
    FontTables (const char* fontData, int fontSize) :
        bytes (reinterpret_cast<const std::uint8_t*> (fontData)),
        size (fontSize > 0 ? (std::size_t) fontSize : 0)
    {
    }

    int getUnitsPerEm() const
    {
        const auto head = findTable ("head");
        return head == 0 ? 0 : (int) read16 (head + 18);
    }

    /** The advance of the character's glyph in font units, or 0 if it is not mapped. */
    int getAdvance (juce::juce_wchar character) const
    {
        const auto glyph = findGlyph (character);
        const auto hhea = findTable ("hhea");
        const auto hmtx = findTable ("hmtx");

        if (glyph == 0 || hhea == 0 || hmtx == 0)
            return 0;

        const auto metricCount = read16 (hhea + 34);

        if (metricCount == 0)
            return 0;

        // Glyphs past the last long metric share its advance.
        const auto index = juce::jmin (glyph, metricCount - 1);
        return (int) read16 (hmtx + 4 * index);
    }

private:
    std::uint32_t read16 (std::size_t offset) const
    {
        if (offset + 2 > size)
            return 0;

        return (std::uint32_t) ((bytes[offset] << 8) | bytes[offset + 1]);
    }

    std::uint32_t read32 (std::size_t offset) const
    {
        return (read16 (offset) << 16) | read16 (offset + 2);
    }

    std::size_t findTable (const char* tag) const
    {
        const auto tableCount = read16 (4);

        for (std::uint32_t i = 0; i < tableCount; ++i)
        {
            const std::size_t record = 12 + 16 * (std::size_t) i;

            if (record + 16 <= size && std::memcmp (bytes + record, tag, 4) == 0)
                return read32 (record + 8);
        }

        return 0;
    }

    // Glyph index from a Windows Unicode (3, 1) or Unicode-platform cmap of format 4,
    // which is what the embedded fonts carry; 0 when the character is not mapped.
    std::uint32_t findGlyph (juce::juce_wchar character) const
    {
        const auto cmap = findTable ("cmap");
        const auto code = (std::uint32_t) character;

        if (cmap == 0 || code > 0xffff)
            return 0;

        const auto subtableCount = read16 (cmap + 2);

        for (std::uint32_t i = 0; i < subtableCount; ++i)
        {
            const auto record = cmap + 4 + 8 * (std::size_t) i;
            const auto platform = read16 (record);
            const auto encoding = read16 (record + 2);
            const auto subtable = cmap + read32 (record + 4);

            if (!(platform == 0 || (platform == 3 && encoding == 1)) || read16 (subtable) != 4)
                continue;

            const auto segmentCount = read16 (subtable + 6) / 2;
            const auto endCodes = subtable + 14;
            const auto startCodes = endCodes + 2 * segmentCount + 2;
            const auto deltas = startCodes + 2 * segmentCount;
            const auto rangeOffsets = deltas + 2 * segmentCount;

            for (std::uint32_t s = 0; s < segmentCount; ++s)
            {
                if (code > read16 (endCodes + 2 * s))
                    continue;

                if (code < read16 (startCodes + 2 * s))
                    return 0;

                const auto delta = read16 (deltas + 2 * s);
                const auto rangeOffsetAt = rangeOffsets + 2 * s;
                const auto rangeOffset = read16 (rangeOffsetAt);

                if (rangeOffset == 0)
                    return (code + delta) & 0xffff;

                const auto glyph = read16 (rangeOffsetAt + rangeOffset + 2 * (code - read16 (startCodes + 2 * s)));
                return glyph == 0 ? 0 : (glyph + delta) & 0xffff;
            }
        }

        return 0;
    }

    const std::uint8_t* bytes;
    std::size_t size;
};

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

BrandFonts::BrandFonts() :
    anton (loadTypeface (BinaryData::AntonRegular_ttf, BinaryData::AntonRegular_ttfSize)),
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

juce::Typeface::Ptr loadTypeface (const char* data, int size)
{
    return juce::Typeface::createSystemTypefaceFor (data, (size_t) juce::jmax (0, size));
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
