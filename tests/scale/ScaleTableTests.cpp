/*
 * Pins down the scale table from getScales: its exact rows in order, and the rules every row
 * keeps. It also checks that every call returns the same contiguous vector, including the first
 * calls made at once from several threads. rootNames is checked here as well, as a fixed list of
 * twelve labels.
 */
#include "Scale.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

TEST (ScaleTable, HoldsTheFourteenRowsInParameterOrder)
{
    struct Row
    {
        const char* name;
        const char* shortName;
        int noteCount;
        // Always seven slots, whatever the noteCount; a row's slots past its noteCount hold 0.
        std::array<int, 7> intervals;
        int parentOffset;
    };

    // Rows are compared by position, so reordering the table fails this test even if every row is
    // still present.
    const Row expected[] {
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

    const auto& scales = getScales();
    // ASSERT stops here on a size mismatch, before the loop indexes expected past its end.
    ASSERT_EQ (scales.size(), std::size (expected));

    for (size_t i = 0; i < scales.size(); ++i)
    {
        SCOPED_TRACE (expected[i].name);
        EXPECT_STREQ (scales[i].name, expected[i].name);
        EXPECT_STREQ (scales[i].shortName, expected[i].shortName);
        EXPECT_EQ (scales[i].noteCount, expected[i].noteCount);
        for (size_t k = 0; k < 7; ++k)
            EXPECT_EQ (scales[i].intervals[k], expected[i].intervals[k]) << "interval " << k;
        EXPECT_EQ (scales[i].parentOffset, expected[i].parentOffset);
    }
}

TEST (ScaleTable, RowsKeepTheirStructuralRules)
{
    for (const auto& scale : getScales())
    {
        SCOPED_TRACE (scale.name);
        // These rules hold together: 5 to 7 notes, first interval 0, intervals strictly rising,
        // and the last one below 12. So every used interval lies in 0–11 and no two are equal.
        EXPECT_TRUE (scale.noteCount == 5 || scale.noteCount == 6 || scale.noteCount == 7);
        EXPECT_EQ (scale.intervals[0], 0);

        for (int i = 1; i < scale.noteCount; ++i)
            EXPECT_LT (scale.intervals[(size_t) i - 1], scale.intervals[(size_t) i]);

        EXPECT_LT (scale.intervals[(size_t) scale.noteCount - 1], 12);

        for (int i = scale.noteCount; i < 7; ++i)
            EXPECT_EQ (scale.intervals[(size_t) i], 0);

        // "Phrygian Dominant" is exactly 17 characters and "MIXOLYDIAN" exactly 10, so any longer
        // label fails.
        EXPECT_LE (std::strlen (scale.name), 17u);
        EXPECT_LE (std::strlen (scale.shortName), 10u);
        EXPECT_GE (scale.parentOffset, 0);
        EXPECT_LE (scale.parentOffset, 11);
    }
}

TEST (ScaleTable, RowsAreContiguousAndTheTableIsOneObject)
{
    const auto& first = getScales();
    const auto& second = getScales();
    EXPECT_EQ (&first, &second);
    EXPECT_EQ (&first[0], &second[0]);
    // Element 13 sitting 13 places after element 0 shows one block of storage. This check also
    // relies on the table having at least 14 rows.
    EXPECT_EQ (&first[13], &first[0] + 13);
}

TEST (ScaleTable, ConcurrentCallsAllSeeTheSameCompleteTable)
{
    // CTest runs each test in a process of its own, so these really are the first calls.
    constexpr int threadCount = 8;
    // Each thread writes only its own slot, and join() happens before the reads, so these vectors
    // need no lock.
    std::vector<const std::vector<Scale>*> seen (threadCount, nullptr);
    std::vector<size_t> sizes (threadCount, 0);
    std::vector<std::string> lastNames (threadCount);
    std::vector<std::thread> threads;

    for (int t = 0; t < threadCount; ++t)
        threads.emplace_back ([&, t]
                              {
            const auto& table = getScales();
            seen[(size_t) t] = &table;
            sizes[(size_t) t] = table.size();
            // The name is copied into a std::string inside the thread, so the later comparison
            // checks text, not pointers.
            lastNames[(size_t) t] = table.back().name; });

    for (auto& thread : threads)
        thread.join();

    for (int t = 0; t < threadCount; ++t)
    {
        // Every thread must have received the same table address, not a second copy built during a
        // race.
        EXPECT_EQ (seen[(size_t) t], seen[0]);
        EXPECT_EQ (sizes[(size_t) t], 14u);
        EXPECT_EQ (lastNames[(size_t) t], "Hungarian Minor");
    }
}

TEST (RootNames, AreTheTwelveRootLabels)
{
    // Sharps are used for C# and F#, flats for Eb, Ab and Bb, so these labels do not follow one
    // accidental throughout.
    const std::vector<std::string> expected { "C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B" };
    ASSERT_EQ (rootNames.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ (rootNames[i], expected[i]);
}
