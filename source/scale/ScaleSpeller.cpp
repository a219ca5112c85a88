/*
 * Names a scale's steps for a root. The parent major key (root minus parentOffset) chooses between
 * sharp and flat names. Seven-note scales give each step its own letter from the root's onward,
 * adding the needed sharps or flats. Other scales take ready-made names.
 */
#include "ScaleSpeller.h"

#include "FloorMath.h"

namespace
{
constexpr const char* flatNames[12] { "C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B" };
constexpr const char* sharpNames[12] { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
constexpr int naturals[7] { 0, 2, 4, 5, 7, 9, 11 };

// Parent keys Db, Eb, F, Ab and Bb use flats.
bool parentKeyUsesFlats (int parentPitchClass)
{
    switch (parentPitchClass)
    {
        case 1:
        case 3:
        case 5:
        case 8:
        case 10:
            return true;
        default:
            return false;
    }
}
} // namespace

std::vector<std::string> spellScale (int root, const Scale& scale)
{
    const int parent = floorMod (root - scale.parentOffset, 12);
    const auto& names = parentKeyUsesFlats (parent) ? flatNames : sharpNames;

    std::vector<std::string> result;

    if (scale.noteCount != 7)
    {
        // No letter rule for five- and six-note scales: ready-made names.
        for (int i = 0; i < scale.noteCount; ++i)
            result.emplace_back (names[floorMod (root + scale.intervals[(size_t) i], 12)]);
        return result;
    }

    static const std::string letters = "CDEFGAB";

    // The root's letter comes from the chosen table, so root 1 starts on D (Db) under flats and on
    // C (C#) under sharps.
    const int start = (int) letters.find (names[floorMod (root, 12)][0]);
    result.reserve (7);

    for (int i = 0; i < 7; ++i)
    {
        const int letter = (start + i) % 7;
        // Signed distance from the letter's natural to the step, the shorter way round
        // (-6 to 5); six semitones counts as six down.
        const int accidentals = floorMod (scale.intervals[(size_t) i] - naturals[letter] + root + 6, 12) - 6;

        // D major step 2 (interval 4): letter F, natural 5, floorMod(4 - 5 + 2 + 6, 12) - 6 = 1,
        // so F#.
        std::string name (1, letters[(size_t) letter]);
        if (accidentals > 0)
            name.append ((size_t) accidentals, '#');
        else if (accidentals < 0)
            name.append ((size_t) -accidentals, 'b');
        result.push_back (std::move (name));
    }
    return result;
}
