/*
 * Parses a font held in memory as big-endian TrueType data. findTable walks the table directory to
 * a table's offset, and the public readers add fixed offsets inside head, hhea, hmtx, cmap and
 * kern. Every read goes through read16, which checks bounds, so a truncated or malformed font
 * throws instead of reading past the buffer. characterMap decodes the whole format-4 cmap on each
 * call, and advanceOf and kerningOf call it first to turn characters into glyph ids.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>

/** Reads the few TrueType tables the font tests check, straight from the embedded
    bytes, so coverage and metrics are judged independently of JUCE and FreeType.
    Any malformed read throws, which fails the test that asked. */
class TrueTypeTables final
{
public:
    /* Keeps the pointer without copying, so the font bytes must outlive this object. */
    TrueTypeTables (const char* fontData, int fontSize)
        : bytes (reinterpret_cast<const std::uint8_t*> (fontData)),
          size ((std::size_t) fontSize)
    {
    }

    std::uint32_t sfntVersion() const { return read32 (0); }

    bool hasTable (const char* tag) const { return findTable (tag) != 0; }

    /* unitsPerEm sits 18 bytes into head. Ascender and descender are signed 16-bit values 4 and 6
       bytes into hhea, which is why they are cast to int16. */
    int unitsPerEm() const { return (int) read16 (table ("head") + 18); }
    int ascender() const { return (std::int16_t) read16 (table ("hhea") + 4); }
    int descender() const { return (std::int16_t) read16 (table ("hhea") + 6); }

    /** Every code point of the Windows Unicode BMP cmap (format 4), with its glyph. */
    std::map<std::uint32_t, std::uint32_t> characterMap() const
    {
        const auto cmap = table ("cmap");
        const auto subtableCount = read16 (cmap + 2);

        for (std::uint32_t i = 0; i < subtableCount; ++i)
        {
            const auto record = cmap + 4 + 8 * (std::size_t) i;

            /* Only platform 3, encoding 1 (Windows Unicode BMP) is accepted; every other encoding
               record is skipped. */
            if (read16 (record) != 3 || read16 (record + 2) != 1)
                continue;

            const auto subtable = cmap + read32 (record + 4);

            if (read16 (subtable) != 4)
                throw std::runtime_error ("unexpected cmap format");

            std::map<std::uint32_t, std::uint32_t> result;
            /* The header stores twice the segment count. After it come the end codes, a 2-byte
               pad, the start codes, the deltas and the range offsets, as parallel arrays of 16-bit
               values. */
            const auto segmentCount = read16 (subtable + 6) / 2;
            const auto endCodes = subtable + 14;
            const auto startCodes = endCodes + 2 * segmentCount + 2;
            const auto deltas = startCodes + 2 * segmentCount;
            const auto rangeOffsets = deltas + 2 * segmentCount;

            for (std::uint32_t s = 0; s < segmentCount; ++s)
            {
                const auto start = read16 (startCodes + 2 * s);
                const auto end = read16 (endCodes + 2 * s);
                const auto delta = read16 (deltas + 2 * s);
                const auto rangeOffset = read16 (rangeOffsets + 2 * s);

                /* Code 0xFFFF closes the last segment and maps no character, so it is skipped. */
                for (auto code = start; code <= end && code != 0xffff; ++code)
                {
                    std::uint32_t glyph = 0;

                    /* Deltas add modulo 65536: a delta of 0xFFE3 maps code 0x41 to (0x41 + 0xFFE3)
                       & 0xFFFF = 0x24. A nonzero range offset counts bytes from that range
                       offset's own slot into the glyph array, and a raw 0 found there means no
                       glyph. */
                    if (rangeOffset == 0)
                        glyph = (code + delta) & 0xffff;
                    else if (const auto raw = read16 (rangeOffsets + 2 * s + rangeOffset + 2 * (code - start)); raw != 0)
                        glyph = (raw + delta) & 0xffff;

                    /* Glyph 0 is the missing glyph, so codes that land on it are left out of the
                       map. */
                    if (glyph != 0)
                        result[code] = glyph;
                }
            }

            return result;
        }

        throw std::runtime_error ("no Windows Unicode cmap");
    }

    /** The advance of a glyph, in font units. */
    int advance (std::uint32_t glyph) const
    {
        const auto metricCount = read16 (table ("hhea") + 34);
        /* Glyphs past the last long metric share its advance. Each hmtx entry is 4 bytes, with the
           advance first. */
        const auto index = glyph < metricCount ? glyph : metricCount - 1;
        return (int) read16 (table ("hmtx") + 4 * index);
    }

    int advanceOf (std::uint32_t character) const { return advance (characterMap().at (character)); }

    /** The pair kerning of two characters from the legacy 'kern' table (format 0), in font units. */
    int kerningOf (std::uint32_t leftCharacter, std::uint32_t rightCharacter) const
    {
        const auto map = characterMap();
        const auto left = map.at (leftCharacter);
        const auto right = map.at (rightCharacter);
        const auto kern = table ("kern");
        const auto subtable = kern + 4;

        /* Only a version-0 kern table is read, and only if its first subtable is format 0, which
           is the high byte of its coverage word. No later subtable is consulted. */
        if (read16 (kern) != 0 || read16 (subtable + 4) >> 8 != 0)
            throw std::runtime_error ("unexpected kern table");

        const auto pairCount = read16 (subtable + 6);

        for (std::uint32_t i = 0; i < pairCount; ++i)
        {
            /* Pairs start after the 14-byte subtable header and take 6 bytes each: left glyph,
               right glyph, then the signed value. */
            const auto pair = subtable + 14 + 6 * (std::size_t) i;

            if (read16 (pair) == left && read16 (pair + 2) == right)
                return (std::int16_t) read16 (pair + 4);
        }

        /* A pair that is not listed has no kerning. */
        return 0;
    }

private:
    std::uint32_t read16 (std::size_t offset) const
    {
        if (offset + 2 > size)
            throw std::out_of_range ("read past the end of the font");

        /* Big-endian: the first byte is the high one. */
        return (std::uint32_t) ((bytes[offset] << 8) | bytes[offset + 1]);
    }

    std::uint32_t read32 (std::size_t offset) const { return (read16 (offset) << 16) | read16 (offset + 2); }

    std::size_t findTable (const char* tag) const
    {
        for (std::uint32_t i = 0; i < read16 (4); ++i)
        {
            const auto record = 12 + 16 * (std::size_t) i;

            if (std::memcmp (bytes + record, tag, 4) == 0)
                return read32 (record + 8);
        }

        /* Offset 0 holds the font header and never a table, so 0 can stand for "not found". */
        return 0;
    }

    std::size_t table (const char* tag) const
    {
        if (const auto offset = findTable (tag))
            return offset;

        throw std::runtime_error (std::string ("missing table ") + tag);
    }

    const std::uint8_t* bytes;
    std::size_t size;
};
