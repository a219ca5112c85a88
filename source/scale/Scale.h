#pragma once

#include <array>
#include <cstdint>
#include <vector>

/** One row of the scale table. Plain data: both texts are string literals. */
struct Scale
{
    const char* name; // long name, e.g. "Harmonic Minor"
    const char* shortName; // upper-case button label, at most 10 characters
    std::int32_t noteCount; // 5, 6 or 7
    std::array<std::int32_t, 7> intervals; // semitones above the tonic; unused entries are 0
    std::int32_t parentOffset; // semitones from the parent major key's tonic up to this tonic
};

/** The fourteen scales, in the order of the "scale" parameter's choices.
    Built on first use and never changed afterwards, so any thread may read it. */
const std::vector<Scale>& getScales();

/** Root names by root index 0 (C) to 11 (B). */
inline constexpr std::array<const char*, 12> rootNames {
    "C",
    "C#",
    "D",
    "Eb",
    "E",
    "F",
    "F#",
    "G",
    "Ab",
    "A",
    "Bb",
    "B"
};
