#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>

/** Just enough of a TrueType file's tables to find a face's em size in font units and
    the advance of one character. Any read past the end gives 0, which callers treat
    as "unknown". Reads the bytes in place; they must outlive the reader. */
class FontTables final
{
public:
    FontTables (const char* fontData, int fontSize);

    /** The em square's size in font units, or 0. */
    int getUnitsPerEm() const;

    /** The advance of the character's glyph in font units, or 0 if it is not mapped. */
    int getAdvance (juce::juce_wchar character) const;

private:
    std::uint32_t read16 (std::size_t offset) const;
    std::uint32_t read32 (std::size_t offset) const;
    std::size_t findTable (const char* tag) const;
    std::uint32_t findGlyph (juce::juce_wchar character) const;

    const std::uint8_t* bytes;
    std::size_t size;
};
