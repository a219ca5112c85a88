/*
 * Checks the key-to-note mapping against hand-worked cases and sweeps. It covers floor division
 * and modulo, which key of a layout gives which scale degree, and the MIDI note a key plays for a
 * given scale, root, layout and octave shift. It also checks the step label reported alongside
 * that note. Table tests compare each row to an exact result, while the sweeps over every scale
 * check only ranges and octave periodicity.
 */
#include "FloorMath.h"
#include "KeyMapping.h"
#include "ScaleNamed.h"

#include <gtest/gtest.h>

using test_common::scaleNamed;

TEST (FloorMath, RoundsTowardMinusInfinity)
{
    struct Case
    {
        int a, d, div, mod;
    };
    // Rows pin the negative side, where plain C++ division would truncate toward zero: -13 / 12
    // gives -2 with remainder 11, since -2 * 12 + 11 = -13.
    const Case cases[] {
        { 0, 12, 0, 0 },
        { 11, 12, 0, 11 },
        { 12, 12, 1, 0 },
        { -1, 12, -1, 11 },
        { -12, 12, -1, 0 },
        { -13, 12, -2, 11 },
        { -35, 7, -5, 0 },
        { -36, 7, -6, 6 },
        { 7, 5, 1, 2 },
        { -1, 1, -1, 0 },
    };
    // The streamed operands name the failing row, which the loop would otherwise hide.
    for (const auto& c : cases)
    {
        EXPECT_EQ (floorDiv (c.a, c.d), c.div) << c.a << " / " << c.d;
        EXPECT_EQ (floorMod (c.a, c.d), c.mod) << c.a << " % " << c.d;
    }
}

TEST (KeyToDegree, FollowsTheLayoutTables)
{
    struct Case
    {
        int note, layout;
        std::optional<int> degree;
    };
    // Degree 0 is note 60 for whiteKeys and allKeys and note 61 for blackKeys. Keys a layout
    // skips, and layout values 3 and -1, give nullopt. Note 0 on white keys is five octaves below
    // 60, so 5 * 7 = 35 white keys gives degree -35.
    const Case cases[] {
        { 60, whiteKeys, 0 },
        { 61, whiteKeys, std::nullopt },
        { 62, whiteKeys, 1 },
        { 71, whiteKeys, 6 },
        { 72, whiteKeys, 7 },
        { 59, whiteKeys, -1 },
        { 48, whiteKeys, -7 },
        { 0, whiteKeys, -35 },
        { 61, blackKeys, 0 },
        { 60, blackKeys, std::nullopt },
        { 73, blackKeys, 5 },
        { 58, blackKeys, -1 },
        { 49, blackKeys, -5 },
        { 60, allKeys, 0 },
        { 48, allKeys, -12 },
        { 127, allKeys, 67 },
        { -1, whiteKeys, -36 },
        { -2, blackKeys, -26 },
        { 60, 3, std::nullopt },
        { 60, -1, std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ (keyToDegree (c.note, c.layout), c.degree) << "note " << c.note << " layout " << c.layout;
}

TEST (MapNote, WorkedExamples)
{
    struct Case
    {
        const char* scale;
        int root, layout, octave, key, expected;
    };
    // Trace for Major Pentatonic, white keys, key 48: degree -7 floors to octave -2 and step 3,
    // and step 3 is seven semitones up, so 60 - 24 + 7 = 43. Roots 5 and 6 put degree 0 above note
    // 60, while roots 7 and 11 put it below. A result past 0..127 becomes -1: root 11 with all
    // keys at key 127 would reach 174.
    const Case cases[] {
        { "Major", 0, whiteKeys, 0, 60, 60 },
        { "Major", 0, whiteKeys, 0, 61, -1 },
        { "Major", 0, whiteKeys, 0, 71, 71 },
        { "Major", 0, whiteKeys, 0, 72, 72 },
        { "Major", 0, whiteKeys, 0, 59, 59 },
        { "Minor", 0, whiteKeys, 0, 64, 63 },
        { "Minor", 0, whiteKeys, 0, 69, 68 },
        { "Major", 0, blackKeys, 0, 61, 60 },
        { "Major", 0, blackKeys, 0, 73, 69 },
        { "Major", 0, blackKeys, 0, 60, -1 },
        { "Major", 0, blackKeys, 0, 58, 59 },
        { "Major Pentatonic", 0, whiteKeys, 0, 60, 60 },
        { "Major Pentatonic", 0, whiteKeys, 0, 62, 62 },
        { "Major Pentatonic", 0, whiteKeys, 0, 64, 64 },
        { "Major Pentatonic", 0, whiteKeys, 0, 65, 67 },
        { "Major Pentatonic", 0, whiteKeys, 0, 67, 69 },
        { "Major Pentatonic", 0, whiteKeys, 0, 69, 72 },
        { "Major Pentatonic", 0, whiteKeys, 0, 71, 74 },
        { "Major Pentatonic", 0, whiteKeys, 0, 72, 76 },
        { "Major Pentatonic", 0, whiteKeys, 0, 48, 43 },
        { "Major Pentatonic", 0, blackKeys, 0, 61, 60 },
        { "Major Pentatonic", 0, blackKeys, 0, 63, 62 },
        { "Major Pentatonic", 0, blackKeys, 0, 66, 64 },
        { "Major Pentatonic", 0, blackKeys, 0, 68, 67 },
        { "Major Pentatonic", 0, blackKeys, 0, 70, 69 },
        { "Major Pentatonic", 0, blackKeys, 0, 73, 72 },
        { "Blues", 0, whiteKeys, 0, 72, 75 },
        { "Blues", 0, whiteKeys, 0, 47, 43 },
        { "Major", 0, allKeys, 0, 61, 62 },
        { "Major", 0, allKeys, 0, 71, 79 },
        { "Major", 0, allKeys, 0, 48, 40 },
        { "Major", 5, whiteKeys, 0, 60, 65 },
        { "Major", 6, whiteKeys, 0, 60, 66 },
        { "Major", 7, whiteKeys, 0, 60, 55 },
        { "Major", 11, whiteKeys, 0, 60, 59 },
        { "Major", 0, whiteKeys, 2, 60, 84 },
        { "Major", 0, whiteKeys, -3, 60, 24 },
        { "Major", 0, whiteKeys, 0, 0, 0 },
        { "Major", 0, whiteKeys, -3, 0, -1 },
        { "Major", 0, whiteKeys, 3, 120, -1 },
        { "Major", 11, allKeys, 0, 127, -1 },
        { "Major", 7, allKeys, 0, 102, 127 },
        { "Major", 7, allKeys, 0, 103, -1 },
        { "Major", 0, 3, 0, 60, -1 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (mapNote (c.key, c.root, scaleNamed (c.scale), c.layout, c.octave), c.expected)
            << c.scale << " root " << c.root << " layout " << c.layout << " octave " << c.octave << " key " << c.key;
}

TEST (MapKey, GivesTheStepOfTheScaleWithTheNote)
{
    // The step names the key's label on the editor's keyboard: degrees below zero wrap
    // to the top steps of the octave below, degrees past the scale's size start it again.
    struct Case
    {
        const char* scale;
        int root, layout, octave, key;
        std::optional<int> step;
        int note;
    };
    // Blues has six steps, so key 47 at degree -8 is step 4 two octaves down, note 43, and key 72
    // at degree 7 is step 1 one octave up, note 75.
    const Case cases[] {
        { "Major", 0, whiteKeys, 0, 59, 6, 59 },
        { "Blues", 0, whiteKeys, 0, 47, 4, 43 },
        { "Blues", 0, whiteKeys, 0, 72, 1, 75 },
        { "Major Pentatonic", 0, whiteKeys, 0, 69, 0, 72 },
        { "Major Pentatonic", 0, blackKeys, 0, 58, 4, 57 },
        { "Major", 7, allKeys, 0, 102, 0, 127 },
        { "Major", 0, whiteKeys, 0, 61, std::nullopt, -1 },
        { "Major", 0, whiteKeys, -3, 0, std::nullopt, -1 },
        { "Major", 7, allKeys, 0, 103, std::nullopt, -1 },
    };

    for (const auto& c : cases)
    {
        const auto mapped = mapKey (c.key, c.root, scaleNamed (c.scale), c.layout, c.octave);
        SCOPED_TRACE (std::string (c.scale) + " key " + std::to_string (c.key));
        // ASSERT stops the test on a mismatch, so mapped is never dereferenced when it is empty.
        ASSERT_EQ (mapped.has_value(), c.step.has_value());
        if (mapped.has_value())
        {
            EXPECT_EQ (mapped->step, *c.step);
            EXPECT_EQ (mapped->note, c.note);
        }
    }
}

TEST (MapNote, ResultsStayInMidiRangeOrAreMinusOne)
{
    // Over every argument the callers can pass, a result is a MIDI note or -1, and a
    // key the layout leaves silent is always -1.
    for (const auto& scale : getScales())
        for (int root = 0; root < 12; ++root)
            for (int layout = 0; layout < 3; ++layout)
                for (int octave = -3; octave <= 3; ++octave)
                    for (int key = 0; key < 128; ++key)
                    {
                        const int out = mapNote (key, root, scale, layout, octave);
                        // ASSERT ends the sweep at the first bad result instead of reporting every
                        // later call in the five nested loops.
                        ASSERT_TRUE (out == -1 || (out >= 0 && out <= 127));
                        if (! keyToDegree (key, layout).has_value())
                        {
                            ASSERT_EQ (out, -1);
                        }
                    }
}

TEST (MapNote, SevenWhiteOrFiveBlackKeysSpanExactlyOneScaleOctave)
{
    // When the scale's size matches the layout's keys per octave, every key octave up
    // plays the same step twelve semitones higher.
    for (const auto& scale : getScales())
    {
        // A value of -1 marks scales of any other size, and the continue skips them.
        const int layout = scale.noteCount == 7 ? whiteKeys : (scale.noteCount == 5 ? blackKeys : -1);
        if (layout < 0)
            continue;
        for (int key = 36; key < 84; ++key)
        {
            const int low = mapNote (key, 0, scale, layout, 0);
            const int high = mapNote (key + 12, 0, scale, layout, 0);
            // Keys the layout leaves silent give -1 and are not compared. For keys 36..83, both
            // key and key + 12 stay inside 0..127.
            if (low >= 0)
            {
                EXPECT_EQ (high, low + 12) << scale.name << " key " << key;
            }
        }
    }
}
