/*
 * Builds the scale table once, as a function-local static, and returns the same vector by
 * reference on every call.
 */
#include "Scale.h"

// Unused interval slots past noteCount are 0. parentOffset locates the parent major key: Minor's 9
// gives A minor (root 9) the parent 9 - 9 = 0, C major.
const std::vector<Scale>& getScales()
{
    // The row order is the saved-state order of the "scale" parameter: never reorder.
    static const std::vector<Scale> table {
        { "Major", "MAJOR", 7, { 0, 2, 4, 5, 7, 9, 11 }, 0 },
        { "Minor", "MINOR", 7, { 0, 2, 3, 5, 7, 8, 10 }, 9 },
        { "Dorian", "DORIAN", 7, { 0, 2, 3, 5, 7, 9, 10 }, 2 },
        { "Phrygian", "PHRYGIAN", 7, { 0, 1, 3, 5, 7, 8, 10 }, 4 },
        { "Lydian", "LYDIAN", 7, { 0, 2, 4, 6, 7, 9, 11 }, 5 },
        { "Mixolydian", "MIXOLYDIAN", 7, { 0, 2, 4, 5, 7, 9, 10 }, 7 },
        { "Locrian", "LOCRIAN", 7, { 0, 1, 3, 5, 6, 8, 10 }, 11 },
        { "Harmonic Minor", "HARMONIC", 7, { 0, 2, 3, 5, 7, 8, 11 }, 9 },
        { "Melodic Minor", "MELODIC", 7, { 0, 2, 3, 5, 7, 9, 11 }, 9 },
        { "Major Pentatonic", "MAJ PENTA", 5, { 0, 2, 4, 7, 9, 0, 0 }, 0 },
        { "Minor Pentatonic", "MIN PENTA", 5, { 0, 3, 5, 7, 10, 0, 0 }, 9 },
        { "Blues", "BLUES", 6, { 0, 3, 5, 6, 7, 10, 0 }, 9 },
        { "Phrygian Dominant", "PHRYG DOM", 7, { 0, 1, 4, 5, 7, 8, 10 }, 4 },
        { "Hungarian Minor", "HUNGARIAN", 7, { 0, 2, 3, 6, 7, 8, 11 }, 9 },
    };
    return table;
}
