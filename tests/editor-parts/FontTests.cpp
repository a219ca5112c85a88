/*
 * Checks the embedded TrueType faces and the shared BrandFonts bundle by comparing what JUCE maps,
 * measures and draws against values read straight from each face's tables through TrueTypeTables.
 * The helpers at the top build expected code-point sets, and each test reparses the raw BinaryData
 * bytes, so expected metrics come from the font files rather than from JUCE's layout. Several
 * tests call getBrandFonts, which hands out a shared_ptr to one bundle that lives only while some
 * holder keeps it. Tests that check lifetime must therefore drop every holder before asserting
 * expiry. Widths are compared to advances scaled by point height over units per em, within 1e-3.
 */
#include "BrandFonts.h"
#include "KeyMapping.h"
#include "ParameterLayout.h"
#include "Scale.h"
#include "TrueTypeTables.h"

#include <BinaryData.h>

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

namespace
{
using CodePoints = std::set<std::uint32_t>;

// Builds the code points the editor may draw: printable ASCII 0x20–0x7e, the 0xa0–0xff block and
// six extra symbols, then adjusts two optional characters. For example, editorCharacters (false,
// true) holds 95 + 96 + 6 = 197 points, and (true, false) adds 0x2009 and drops 0xad, which is
// still 197.
CodePoints editorCharacters (bool withThinSpace, bool withSoftHyphen)
{
    CodePoints set;

    for (std::uint32_t c = 0x20; c <= 0x7e; ++c)
        set.insert (c);

    for (std::uint32_t c = 0xa0; c <= 0xff; ++c)
        set.insert (c);

    set.insert ({ 0x2013, 0x2014, 0x2022, 0x2026, 0x2212, 0x221e });

    if (withThinSpace)
        set.insert (0x2009);

    // 0xad lies inside the 0xa0–0xff range inserted above, so erasing it here is the only way a
    // face can be expected to lack it.
    if (! withSoftHyphen)
        set.erase (0xad);

    return set;
}

// Keeps only the keys of a character map, so coverage is compared as a set and the mapped values
// are ignored.
CodePoints keysOf (const std::map<std::uint32_t, std::uint32_t>& map)
{
    CodePoints keys;

    for (const auto& entry : map)
        keys.insert (entry.first);

    return keys;
}

// Pairs one embedded font's raw bytes with the exact set of code points its character map must
// contain.
struct EmbeddedFace
{
    const char* name;
    const char* data;
    int size;
    CodePoints expected;
};

// The flags record which optional characters each face carries: Anton and Montserrat expect the
// thin space and Cousine does not, and only Montserrat lacks the soft hyphen.
std::vector<EmbeddedFace> embeddedFaces()
{
    return {
        { "Anton Regular", BinaryData::AntonRegular_ttf, BinaryData::AntonRegular_ttfSize, editorCharacters (true, true) },
        { "Cousine Regular", BinaryData::CousineRegular_ttf, BinaryData::CousineRegular_ttfSize, editorCharacters (false, true) },
        { "Cousine Bold", BinaryData::CousineBold_ttf, BinaryData::CousineBold_ttfSize, editorCharacters (false, true) },
        { "Montserrat ExtraBold", BinaryData::MontserratExtraBold_ttf, BinaryData::MontserratExtraBold_ttfSize, editorCharacters (true, false) },
    };
}

// Walks the string with JUCE's char pointer so a multi-byte UTF-8 character counts as one code
// point; repeated characters collapse because the result is a set.
CodePoints charactersOf (const juce::String& text)
{
    CodePoints set;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        set.insert ((std::uint32_t) p.getAndAdvance());

    return set;
}
} // namespace

TEST (EmbeddedFonts, EachFaceMapsExactlyTheEditorsCharacterSet)
{
    for (const auto& face : embeddedFaces())
    {
        SCOPED_TRACE (face.name);
        const TrueTypeTables tables (face.data, face.size);

        // Version 0x00010000 together with a glyf table and no CFF table means the face has
        // TrueType outlines rather than CFF ones.
        EXPECT_EQ (tables.sfntVersion(), 0x00010000u);
        EXPECT_TRUE (tables.hasTable ("glyf"));
        EXPECT_FALSE (tables.hasTable ("CFF "));
        // Exact set equality: an extra mapped character fails just as a missing one does.
        EXPECT_EQ (keysOf (tables.characterMap()), face.expected);
    }

    // Spelled out, since these are the ones a careless cut loses or keeps.
    const TrueTypeTables cousine (BinaryData::CousineRegular_ttf, BinaryData::CousineRegular_ttfSize);
    const TrueTypeTables montserrat (BinaryData::MontserratExtraBold_ttf, BinaryData::MontserratExtraBold_ttfSize);
    EXPECT_EQ (cousine.characterMap().count (0x2212), 1u);
    EXPECT_EQ (cousine.characterMap().count (0x2026), 1u);
    // Cousine must lack the thin space even though Anton and Montserrat carry it, matching the
    // flags in embeddedFaces.
    EXPECT_EQ (cousine.characterMap().count (0x2009), 0u);
    EXPECT_EQ (montserrat.characterMap().count (0x00ad), 0u);
}

TEST (EmbeddedFonts, TheEditorsFixedTextsNeedNoFallback)
{
    juce::StringArray texts { juce::String::fromUTF8 ("\xe2\x88\x92"), "+", juce::String::fromUTF8 ("\xe2\x80\xa6"), "OCTAVE" };

    for (const auto* root : rootNames)
        texts.add (root);

    for (const auto& layout : keyLayoutNames)
        texts.add (layout.shortName);

    for (const auto& scale : getScales())
        texts.addArray ({ scale.name, scale.shortName });

    // Every octave from -3 to 3 as formatOctave renders it, so any sign character it emits must be
    // covered as well.
    for (int octave = -3; octave <= 3; ++octave)
        texts.add (formatOctave (octave, 10));

    const TrueTypeTables cousine (BinaryData::CousineRegular_ttf, BinaryData::CousineRegular_ttfSize);
    const TrueTypeTables anton (BinaryData::AntonRegular_ttf, BinaryData::AntonRegular_ttfSize);
    const auto cousineMap = cousine.characterMap();
    const auto antonMap = anton.characterMap();

    for (const auto& text : texts)
    {
        for (auto c : charactersOf (text))
        {
            SCOPED_TRACE (text + " U+" + juce::String::toHexString ((int) c));
            // Every character of every text must be mapped by both Cousine and Anton, so neither
            // face needs a fallback for them.
            EXPECT_EQ (cousineMap.count (c), 1u);
            EXPECT_EQ (antonMap.count (c), 1u);
        }
    }
}

TEST (EmbeddedFonts, JuceDrawsTheMinusAndEllipsisFromTheFaceItself)
{
    const auto fonts = getBrandFonts();
    const TrueTypeTables cousine (BinaryData::CousineRegular_ttf, BinaryData::CousineRegular_ttfSize);

    // An unmapped character gives the face's .notdef box; a real glyph must differ.
    juce::Path missing;
    // 0x4e00 is outside every set editorCharacters builds, so this outline is what the typeface
    // gives for an unmapped character; its boolean result is not checked, and only the outline is
    // kept for comparison.
    fonts->cousineRegular->getOutlineForGlyph (0x4e00, missing);

    for (juce::juce_wchar c : { (juce::juce_wchar) 0x2212, (juce::juce_wchar) 0x2026 })
    {
        SCOPED_TRACE ((int) c);
        juce::Path glyph;
        ASSERT_TRUE (fonts->cousineRegular->getOutlineForGlyph ((int) c, glyph));
        EXPECT_FALSE (glyph.isEmpty());
        // Comparing against that outline catches a character that returns an outline but only
        // draws the fallback box.
        EXPECT_FALSE (glyph == missing);

        const auto font = fonts->makeFont (13.0f, false, 0.0f);
        juce::GlyphArrangement arrangement;
        arrangement.addLineOfText (font, juce::String::charToString (c), 0.0f, 0.0f);
        ASSERT_EQ (arrangement.getNumGlyphs(), 1);
        // A single glyph laid out from x = 0 ends at its advance: 13 points × advance / units per
        // em. With hypothetical numbers, an advance of 1229 in a 2048-unit em gives 13 × 1229 /
        // 2048 ≈ 7.80.
        EXPECT_NEAR (arrangement.getGlyph (0).getRight(),
                     13.0f * (float) cousine.advanceOf ((std::uint32_t) c) / (float) cousine.unitsPerEm(),
                     1.0e-3f);
    }
}

TEST (BrandFonts, HoldersShareOneBundleAndTheLastReleaseFreesIt)
{
    auto first = getBrandFonts();
    auto second = getBrandFonts();
    ASSERT_NE (first, nullptr);
    // While any holder exists, every call returns the same bundle object.
    EXPECT_EQ (first.get(), second.get());

    // A weak_ptr observes the bundle without keeping it alive, so expired() reports when the last
    // shared holder lets go.
    const std::weak_ptr<BrandFonts> watch = first;

    // Keeping the old typefaces alive also keeps a new bundle from reusing their addresses.
    const std::vector<juce::Typeface::Ptr> old { first->anton, first->cousineRegular, first->cousineBold, first->montserratExtraBold };

    for (const auto& typeface : old)
        ASSERT_NE (typeface, nullptr);

    // Dropping one of the two holders must keep the bundle, and dropping the second must free it.
    first.reset();
    EXPECT_FALSE (watch.expired());
    second.reset();
    EXPECT_TRUE (watch.expired());

    for (const auto& typeface : old)
        EXPECT_EQ (typeface->getReferenceCount(), 1); // the bundle let go of every typeface

    const auto fresh = getBrandFonts();
    ASSERT_NE (fresh, nullptr);
    // The old typefaces are still alive, so their addresses cannot be reused; differing pointers
    // show the fresh bundle built new typefaces.
    EXPECT_NE (fresh->anton.get(), old[0].get());
    EXPECT_NE (fresh->cousineRegular.get(), old[1].get());
    EXPECT_NE (fresh->cousineBold.get(), old[2].get());
    EXPECT_NE (fresh->montserratExtraBold.get(), old[3].get());
}

TEST (BrandFonts, ConcurrentFirstCallsMakeOneBundle)
{
    constexpr int threadCount = 8;

    // Ten rounds give the race repeated chances. Each round starts without a bundle because the
    // previous round freed it.
    for (int round = 0; round < 10; ++round)
    {
        // All threads spin on this flag, so their getBrandFonts calls overlap as closely as
        // possible.
        std::atomic<bool> go { false };
        std::vector<std::shared_ptr<BrandFonts>> results (threadCount);
        std::vector<std::thread> threads;

        for (int t = 0; t < threadCount; ++t)
            threads.emplace_back ([&go, &results, t]
                                  {
                                      while (! go.load())
                                          std::this_thread::yield();

                                      // Each thread writes only its own slot, so no lock is
                                      // needed; join orders these writes before the reads below.
                                      results[(size_t) t] = getBrandFonts(); });

        go = true;

        for (auto& thread : threads)
            thread.join();

        for (const auto& result : results)
        {
            ASSERT_NE (result, nullptr);
            EXPECT_EQ (result.get(), results.front().get());
        }

        // Drop every holder so the next round starts without a bundle.
        const std::weak_ptr<BrandFonts> watch = results.front();
        results.clear();
        // If anything still held the bundle, the next round would simply get it back and exercise
        // no race.
        ASSERT_TRUE (watch.expired());
    }
}

TEST (BrandFonts, FontsCarryFaceSizeAndKerning)
{
    const auto fonts = getBrandFonts();

    struct Case
    {
        const char* what;
        juce::Font font;
        const juce::Typeface* typeface;
        const char* data;
        int size;
        juce::String name, style;
        float pointHeight, kerning;
    };

    // The logo face carries its weight in the family name, so its style reads Regular.
    const Case cases[] {
        { "caption, selected", fonts->makeFont (10.5f, true, 0.06f), fonts->cousineBold.get(), BinaryData::CousineBold_ttf, BinaryData::CousineBold_ttfSize, "Cousine", "Bold", 10.5f, 0.06f },
        { "octave value", fonts->makeFont (13.0f, false, 0.0f), fonts->cousineRegular.get(), BinaryData::CousineRegular_ttf, BinaryData::CousineRegular_ttfSize, "Cousine", "Regular", 13.0f, 0.0f },
        { "title", fonts->makeTitleFont (38.0f), fonts->anton.get(), BinaryData::AntonRegular_ttf, BinaryData::AntonRegular_ttfSize, "Anton", "Regular", 38.0f, 0.0f },
        { "logo", fonts->makeLogoFont (17.0f), fonts->montserratExtraBold.get(), BinaryData::MontserratExtraBold_ttf, BinaryData::MontserratExtraBold_ttfSize, "Montserrat ExtraBold", "Regular", 17.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const TrueTypeTables tables (c.data, c.size);
        // The table values below are in font units and are scaled by point height / em.
        const auto em = (float) tables.unitsPerEm();

        // The font must refer to the bundle's own typeface object, not merely an equal one.
        EXPECT_EQ (c.font.getTypefacePtr().get(), c.typeface);
        EXPECT_EQ (c.font.getTypefaceName(), c.name);
        EXPECT_EQ (c.font.getTypefaceStyle(), c.style);
        EXPECT_FLOAT_EQ (c.font.getExtraKerningFactor(), c.kerning);

        // The point height is the em size: a glyph is as wide as its advance in ems
        // times the point height, as in any other program that sizes fonts in points.
        const auto advanceM = (float) tables.advanceOf ('M') / em * c.pointHeight;
        // Kerning is zeroed here so that the width of a single M is its advance alone.
        EXPECT_NEAR (getStringWidth (c.font.withExtraKerningFactor (0.0f), "M"), advanceM, 1.0e-3f);

        // The line height follows from the face's ascender and descender in ems.
        const auto lineHeight = c.pointHeight * (float) (tables.ascender() - tables.descender()) / em;
        // With hypothetical numbers, ascender 1900, descender -500 and an em of 2048 give 13 ×
        // 2400 / 2048 ≈ 15.23 at 13 points.
        EXPECT_NEAR (c.font.getHeight(), lineHeight, 1.0e-3f);

        // Extra kerning adds kerning x height after every character, the last included.
        EXPECT_NEAR (getStringWidth (c.font, "MM"), 2.0f * advanceM + 2.0f * c.kerning * lineHeight, 1.0e-3f);
    }
}

TEST (BrandFonts, PairKerningOfTheFacesIsApplied)
{
    const auto fonts = getBrandFonts();

    struct Case
    {
        juce::Font font;
        float pointHeight;
        const char* data;
        int size;
        std::uint32_t left, right;
    };

    const Case cases[] {
        { fonts->makeTitleFont (38.0f), 38.0f, BinaryData::AntonRegular_ttf, BinaryData::AntonRegular_ttfSize, 'A', 'W' },
        { fonts->makeLogoFont (17.0f), 17.0f, BinaryData::MontserratExtraBold_ttf, BinaryData::MontserratExtraBold_ttfSize, 'T', 'o' },
    };

    for (const auto& c : cases)
    {
        const auto pair = juce::String::charToString ((juce::juce_wchar) c.left) + juce::String::charToString ((juce::juce_wchar) c.right);
        SCOPED_TRACE (pair);
        const TrueTypeTables tables (c.data, c.size);
        const auto kerning = tables.kerningOf (c.left, c.right);
        // A negative pair value is required first; otherwise the width check could pass even if
        // JUCE ignored pair kerning.
        ASSERT_LT (kerning, 0);

        // The pair's width in font units is both advances plus the negative adjustment. For
        // example, advances of 1000 and 1200 with -80 give 2120 units, which is then scaled by
        // point height / em.
        const auto units = tables.advanceOf (c.left) + tables.advanceOf (c.right) + kerning;
        EXPECT_NEAR (getStringWidth (c.font, pair), (float) units / (float) tables.unitsPerEm() * c.pointHeight, 1.0e-3f);
    }
}

TEST (BrandFonts, MeasuredWidthIsTheWidthOfTheLaidOutGlyphs)
{
    const auto fonts = getBrandFonts();

    const std::pair<juce::Font, juce::String> cases[] {
        { fonts->makeFont (10.5f, false, 0.06f), "HARMONIC" },
        { fonts->makeFont (10.5f, true, 0.02f), juce::String::fromUTF8 ("P.DOMINANT \xe2\x80\xa6") },
        { fonts->makeTitleFont (38.0f).withExtraKerningFactor (0.05f), "PHRYGIAN DOMINANT" },
        { fonts->makeLogoFont (17.0f), "quarnith" },
    };

    for (const auto& [font, text] : cases)
    {
        SCOPED_TRACE (text);
        juce::GlyphArrangement arrangement;
        arrangement.addLineOfText (font, text, 0.0f, 0.0f);
        // One glyph per character, spaces included, shows nothing was dropped or split, so the
        // last glyph's right edge is the end of the line.
        ASSERT_EQ (arrangement.getNumGlyphs(), text.length());
        // The measured width must equal where JUCE's own layout ends the last glyph, across both
        // weights, non-zero kerning and the title and logo faces.
        EXPECT_NEAR (getStringWidth (font, text), arrangement.getGlyph (text.length() - 1).getRight(), 1.0e-3f);
    }
}
