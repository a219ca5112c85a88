/*
 * Checks spellScale against note names written out by hand, and then checks properties that must
 * hold for every table row and root. The name-by-name cases compare one space-joined string, so a
 * failure shows the whole scale at once. The property tests cover three things: roots outside 0–11
 * reduce modulo 12, each returned name is a letter A–G followed by at most two sharps or flats of
 * one kind, and the result length follows the row's noteCount.
 */
#include "ScaleNamed.h"
#include "ScaleSpeller.h"

#include <gtest/gtest.h>

#include <sstream>

using test_common::scaleNamed;

namespace
{
// Puts a single space between names, with none at either end, so {"C", "D"} gives "C D" and an
// empty vector gives "".
std::string joined (const std::vector<std::string>& names)
{
    std::ostringstream out;
    for (size_t i = 0; i < names.size(); ++i)
        out << (i > 0 ? " " : "") << names[i];
    return out.str();
}
} // namespace

TEST (SpellScale, SpellsLikeAMusician)
{
    struct Case
    {
        const char* scale;
        int root;
        const char* names;
    };
    // Root 0 spells from C, so root 8 is G# or Ab depending on the case. The expected strings also
    // show double sharps where a letter is needed: Harmonic Minor on 8 ends on F## because its
    // seventh letter must be F, not G.
    const Case cases[] {
        { "Major", 0, "C D E F G A B" },
        { "Major", 1, "Db Eb F Gb Ab Bb C" },
        { "Major", 2, "D E F# G A B C#" },
        { "Major", 3, "Eb F G Ab Bb C D" },
        { "Major", 4, "E F# G# A B C# D#" },
        { "Major", 5, "F G A Bb C D E" },
        { "Major", 6, "F# G# A# B C# D# E#" },
        { "Major", 7, "G A B C D E F#" },
        { "Major", 8, "Ab Bb C Db Eb F G" },
        { "Major", 9, "A B C# D E F# G#" },
        { "Major", 10, "Bb C D Eb F G A" },
        { "Major", 11, "B C# D# E F# G# A#" },
        { "Minor", 0, "C D Eb F G Ab Bb" },
        { "Minor", 1, "C# D# E F# G# A B" },
        { "Minor", 3, "D# E# F# G# A# B C#" },
        { "Minor", 10, "Bb C Db Eb F Gb Ab" },
        { "Harmonic Minor", 8, "G# A# B C# D# E F##" },
        { "Hungarian Minor", 3, "D# E# F# G## A# B C##" },
        { "Phrygian Dominant", 0, "C Db E F G Ab Bb" },
        { "Locrian", 5, "F Gb Ab Bb Cb Db Eb" },
        { "Major Pentatonic", 1, "Db Eb F Ab Bb" },
        { "Major Pentatonic", 6, "F# G# A# C# D#" },
        { "Minor Pentatonic", 9, "A C D E G" },
        { "Blues", 0, "C Eb F Gb G Bb" },
        { "Blues", 4, "E G A A# B D" },
    };

    // The streamed scale name and root label the failing case in the test output.
    for (const auto& c : cases)
        EXPECT_EQ (joined (spellScale (c.root, scaleNamed (c.scale))), c.names) << c.scale << " root " << c.root;
}

TEST (SpellScale, ReducesAnyRootModuloTwelve)
{
    for (const auto& scale : getScales())
    {
        EXPECT_EQ (spellScale (-1, scale), spellScale (11, scale)) << scale.name;
        EXPECT_EQ (spellScale (12, scale), spellScale (0, scale)) << scale.name;
        // -25 is -3 × 12 + 11, so it must match root 11 just as -1 does.
        EXPECT_EQ (spellScale (-25, scale), spellScale (11, scale)) << scale.name;
    }
}

TEST (SpellScale, EveryScaleAndRootGivesWellFormedNames)
{
    for (const auto& scale : getScales())
        for (int root = 0; root < 12; ++root)
        {
            const auto names = spellScale (root, scale);
            ASSERT_EQ ((int) names.size(), scale.noteCount) << scale.name;

            for (const auto& name : names)
            {
                ASSERT_FALSE (name.empty());
                EXPECT_TRUE (name[0] >= 'A' && name[0] <= 'G') << name;
                const auto accidentals = name.substr (1);
                // At most two accidental characters, and they must all be '#' or all be 'b'. The
                // "bb" check rejects double flats even though double sharps are allowed.
                EXPECT_LE (accidentals.size(), 2u) << name;
                EXPECT_TRUE (accidentals.find_first_not_of ('#') == std::string::npos
                             || accidentals.find_first_not_of ('b') == std::string::npos)
                    << name;
                EXPECT_EQ (accidentals.find ("bb"), std::string::npos) << "no double flats: " << name;
            }

            if (scale.noteCount == 7)
            {
                // Seven-note scales use each letter once, in order from the root's letter.
                for (size_t i = 1; i < names.size(); ++i)
                    EXPECT_EQ ((std::string ("CDEFGAB").find (names[i][0]) + 7 - std::string ("CDEFGAB").find (names[i - 1][0])) % 7, 1u)
                        << scale.name << " root " << root;
            }
        }
}

TEST (SpellScale, SizeIsDrivenByNoteCount)
{
    // Copies a real row and changes only noteCount. Both zero and a negative count must give an
    // empty result, not a huge or wrapped size.
    Scale empty = getScales()[0];
    empty.noteCount = 0;
    EXPECT_TRUE (spellScale (0, empty).empty());

    Scale negative = getScales()[0];
    negative.noteCount = -3;
    EXPECT_TRUE (spellScale (0, negative).empty());
}
