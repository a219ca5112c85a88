/*
 * Reads big-endian TrueType tables in place to get a face's em size and one character's advance.
 * findTable finds a table's offset in the directory; getUnitsPerEm reads head, and getAdvance maps
 * the character to a glyph through findGlyph's cmap walk, then reads that glyph's advance from
 * hmtx. Every read goes through read16, whose 0 past the end turns any truncated lookup into 0.
 */
#include "FontTables.h"

#include <cstring>

FontTables::FontTables (const char* fontData, int fontSize)
    : bytes (reinterpret_cast<const std::uint8_t*> (fontData)),
      size (fontSize > 0 ? (std::size_t) fontSize : 0)
{
}

int FontTables::getUnitsPerEm() const
{
    const auto head = findTable ("head");
    return head == 0 ? 0 : (int) read16 (head + 18);
}

int FontTables::getAdvance (juce::juce_wchar character) const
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
    // Long metrics are 4 bytes each, advance first: glyph 2 reads hmtx + 8.
    return (int) read16 (hmtx + 4 * index);
}

std::uint32_t FontTables::read16 (std::size_t offset) const
{
    if (offset + 2 > size)
        return 0;

    // Big-endian: bytes 0x01 0x2c give 300.
    return (std::uint32_t) ((bytes[offset] << 8) | bytes[offset + 1]);
}

std::uint32_t FontTables::read32 (std::size_t offset) const
{
    return (read16 (offset) << 16) | read16 (offset + 2);
}

std::size_t FontTables::findTable (const char* tag) const
{
    const auto tableCount = read16 (4);

    for (std::uint32_t i = 0; i < tableCount; ++i)
    {
        // Records are 16 bytes after a 12-byte header: the tag in the first 4, the table's offset
        // 8 bytes in.
        const std::size_t record = 12 + 16 * (std::size_t) i;

        if (record + 16 <= size && std::memcmp (bytes + record, tag, 4) == 0)
            return read32 (record + 8);
    }

    return 0;
}

// Glyph index from a Windows Unicode (3, 1) or Unicode-platform cmap of format 4,
// which is what the embedded fonts carry; 0 when the character is not mapped.
std::uint32_t FontTables::findGlyph (juce::juce_wchar character) const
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

        if (! (platform == 0 || (platform == 3 && encoding == 1)) || read16 (subtable) != 4)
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

            // Segments are sorted by end code, so a code below the start of the first segment that
            // ends at or above it lies in no segment.
            if (code < read16 (startCodes + 2 * s))
                return 0;

            const auto delta = read16 (deltas + 2 * s);
            const auto rangeOffsetAt = rangeOffsets + 2 * s;
            const auto rangeOffset = read16 (rangeOffsetAt);

            // The delta wraps modulo 65536: code 65 with delta 65533 gives glyph 62.
            if (rangeOffset == 0)
                return (code + delta) & 0xffff;

            // The range offset counts from its own slot into the glyph array; a 0 found there
            // means unmapped and skips the delta.
            const auto glyph = read16 (rangeOffsetAt + rangeOffset + 2 * (code - read16 (startCodes + 2 * s)));
            return glyph == 0 ? 0 : (glyph + delta) & 0xffff;
        }
    }

    return 0;
}
