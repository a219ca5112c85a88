/*
 * Tests the state chunk the processor writes and reads: an eight-byte header made of
 * StateChunkGuards::magic and a little-endian 32-bit length, then XML text and a zero byte.
 * Helpers build chunks by hand (makeChunk, document, params) and read results back (textOf, saved,
 * valuesOf), so each test can feed exact bytes to setStateInformation and compare what
 * getStateInformation writes. The tests pin down the default bytes, round trips, a long list of
 * bad or oversized chunks that must leave values, width, live tree and next save untouched, inputs
 * exactly at the limits of 512 '<', depth 32 and 64 attributes, and how width text, root tag case
 * and unknown content are treated.
 */
#include "StateChunkGuards.h"
#include "TonvaleProcessor.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#if JUCE_LINUX
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace
{
// The text a fresh processor saves once its width is 620: 201 bytes, PARAM children in identifier
// order, each at its default, with scale 1 being Minor.
const std::string defaultText = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Tonvale editorWidth=\"620\">"
                                "<PARAM id=\"layout\" value=\"0.0\"/><PARAM id=\"octave\" value=\"0.0\"/>"
                                "<PARAM id=\"root\" value=\"0.0\"/><PARAM id=\"scale\" value=\"1.0\"/></Tonvale>";

// Ends in a space, as the saved text has one between the declaration and the root tag.
const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";

/** The header, `text`, and a zero byte; the length field says `length` (the text's size by default). */
juce::MemoryBlock makeChunk (const std::string& text, std::int64_t length = -1, bool terminate = true)
{
    // A negative length means the text's own size; any other value is cut to 32 bits, so rejected
    // cases can claim lengths that disagree with the data. The 201-byte default text plus the zero
    // byte gives 8 + 201 + 1 = 210 bytes.
    juce::MemoryBlock chunk;
    chunk.append (StateChunkGuards::magic.data(), StateChunkGuards::magic.size());
    const auto l = (std::uint32_t) (length < 0 ? (std::int64_t) text.size() : length);
    const std::uint8_t le[4] { (std::uint8_t) l, (std::uint8_t) (l >> 8), (std::uint8_t) (l >> 16), (std::uint8_t) (l >> 24) };
    chunk.append (le, 4);
    chunk.append (text.data(), text.size());
    if (terminate)
        chunk.append ("", 1);
    return chunk;
}

std::string textOf (const juce::MemoryBlock& chunk)
{
    // Drops the 8 header bytes and the final byte, taken as the zero terminator; anything shorter
    // than 9 bytes gives empty text.
    return chunk.getSize() < 9 ? std::string() : std::string (static_cast<const char*> (chunk.getData()) + 8, chunk.getSize() - 9);
}

std::string saved (TonvaleProcessor& processor)
{
    juce::MemoryBlock chunk;
    processor.getStateInformation (chunk);
    return textOf (chunk);
}

void restore (TonvaleProcessor& processor, const juce::MemoryBlock& chunk)
{
    // Hands over the chunk's exact size; only the rejected cases change it.
    processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
}

struct Values
{
    int root, scale, layout, octave;

    bool operator== (const Values& o) const { return root == o.root && scale == o.scale && layout == o.layout && octave == o.octave; }
};

std::ostream& operator<< (std::ostream& os, const Values& v)
{
    return os << "root " << v.root << " scale " << v.scale << " layout " << v.layout << " octave " << v.octave;
}

Values valuesOf (const TonvaleProcessor& p)
{
    // Root, scale and layout are read as choice indices, octave as its integer value.
    return { p.rootParam->getIndex(), p.scaleParam->getIndex(), p.layoutParam->getIndex(), p.octaveParam->get() };
}

void setValues (TonvaleProcessor& p, Values v)
{
    *p.rootParam = v.root;
    *p.scaleParam = v.scale;
    *p.layoutParam = v.layout;
    *p.octaveParam = v.octave;
}

std::string params (Values v)
{
    auto param = [] (const char* id, int value)
    { return std::string ("<PARAM id=\"") + id + "\" value=\"" + std::to_string (value) + ".0\"/>"; };
    // Writes the four PARAM elements in identifier order with each value as an integer plus ".0",
    // as a save renders them, so octave -3 becomes value="-3.0".
    return param ("layout", v.layout) + param ("octave", v.octave) + param ("root", v.root) + param ("scale", v.scale);
}

std::string document (const std::string& rootAttributes, const std::string& children, const std::string& tag = "Tonvale")
{
    // rootAttributes must be empty or start with a space; the tag can be swapped to test root-name
    // checks.
    return declaration + "<" + tag + rootAttributes + ">" + children + "</" + tag + ">";
}

// The two sets differ in every field, so a test can tell which one is live after a restore.
const Values someValues { 3, 5, 1, 2 };
const Values otherValues { 9, 12, 2, -3 };

/** `count` empty unknown children, one '<' each. */
std::string unknownChildren (int count)
{
    // Each "<X/>" adds exactly one '<', which lets the limit cases count them.
    std::string children;
    for (int i = 0; i < count; ++i)
        children += "<X/>";
    return children;
}

/** `count` empty attributes a0, a1, ..., each with a leading space. */
std::string attributes (int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += " a" + std::to_string (i) + "=\"\"";
    return text;
}

/** Unknown elements nested `levels` deep, each with an attribute. */
std::string nested (int levels)
{
    // Inside the root, levels elements give a depth of levels + 1, so depthLimit - 1 reaches
    // exactly 32 and depthLimit reaches 33.
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += "<Level n=\"x\">";
    for (int i = 0; i < levels; ++i)
        text += "</Level>";
    return text;
}

// The default document holds seven '<': the declaration, the root's two tags and one per
// PARAM; every unknown empty child adds one. 505 of them make 512.
constexpr int childrenToTheTagLimit = 505;
// One element may carry 64 attributes; 65 is rejected, whether read in or produced by the next
// save.
constexpr int attributeLimit = 64;
constexpr int depthLimit = 32; // the root is level 1
} // namespace

TEST (StateChunk, DefaultStateIsTheDocumentedChunk)
{
    TonvaleProcessor processor;
    processor.editorWidth = 620;

    juce::MemoryBlock chunk;
    // Stale bytes placed first show that the save replaces the block's contents instead of
    // appending: the size must still be exactly 210.
    chunk.append ("stale bytes the save must replace", 33);
    processor.getStateInformation (chunk);

    ASSERT_EQ (chunk.getSize(), 210u);
    const auto* bytes = static_cast<const std::uint8_t*> (chunk.getData());
    const std::uint8_t header[] { 0x56, 0x43, 0x32, 0x21, 0xc9, 0x00, 0x00, 0x00 };
    const std::uint8_t tail[] { 0x3c, 0x2f, 0x54, 0x6f, 0x6e, 0x76, 0x61, 0x6c, 0x65, 0x3e, 0x00 };
    // The header and the last eleven bytes are compared byte for byte, then the whole chunk
    // against makeChunk, so the fixed layout is checked independently of the helpers.
    EXPECT_EQ (std::memcmp (bytes, header, 8), 0);
    // 199 is 210 minus those eleven bytes.
    EXPECT_EQ (std::memcmp (bytes + 199, tail, 11), 0);
    EXPECT_EQ (defaultText.size(), 201u);
    EXPECT_EQ (textOf (chunk), defaultText);
    EXPECT_EQ (chunk, makeChunk (defaultText));

    // Saving never touches the live tree.
    EXPECT_FALSE (processor.apvts.state.hasProperty ("editorWidth"));
}

TEST (StateChunk, SavesTheWidthAndEveryValue)
{
    TonvaleProcessor processor;
    // A fresh processor saves its width as "0" and every parameter at its default.
    EXPECT_EQ (saved (processor), document (" editorWidth=\"0\"", params ({ 0, 1, 0, 0 })));

    setValues (processor, { 11, 13, 2, -3 });
    processor.editorWidth = 1240;
    EXPECT_EQ (saved (processor), document (" editorWidth=\"1240\"", params ({ 11, 13, 2, -3 })));
}

TEST (StateChunk, RoundTripRestoresValuesAndWidth)
{
    TonvaleProcessor source;
    setValues (source, someValues);
    source.editorWidth = 873;
    juce::MemoryBlock chunk;
    source.getStateInformation (chunk);

    TonvaleProcessor target;
    restore (target, chunk);
    EXPECT_EQ (valuesOf (target), someValues);
    EXPECT_EQ (target.editorWidth.load(), 873);

    // Saving the restored processor must give identical bytes, so restoring adds nothing that
    // would change the next save.
    juce::MemoryBlock again;
    target.getStateInformation (again);
    EXPECT_EQ (again, chunk);

    // The documented default chunk brings everything back to the defaults.
    restore (target, makeChunk (defaultText));
    // Parentheses keep the braces' commas from splitting the macro's arguments.
    EXPECT_EQ (valuesOf (target), (Values { 0, 1, 0, 0 }));
    EXPECT_EQ (target.editorWidth.load(), 620);
}

namespace
{
// A bad input for setStateInformation together with a label for failure messages.
struct Rejected
{
    std::string what;
    juce::MemoryBlock chunk;
    // sizeAdjust can push the size below the data or below zero; nullData hands over a null
    // pointer in place of the block's data.
    int sizeAdjust = 0; // added to the size handed over
    bool nullData = false;
};

std::vector<Rejected> rejectedChunks()
{
    const auto good = document (" editorWidth=\"300\"", params (otherValues));
    std::vector<Rejected> cases;

    // The first case is an empty block with a null pointer and size 0; the second pairs a null
    // pointer with a real size.
    cases.push_back ({ "no data", {}, 0, true });
    cases.push_back ({ "null data with a size", makeChunk (good), 0, true });
    cases.push_back ({ "empty", {} });
    cases.push_back ({ "header only", makeChunk ("", 10, false) });
    // Subtracting the text's size plus one removes the text and its zero byte, leaving a size of
    // just the 8 header bytes.
    cases.push_back ({ "size cut to the header", makeChunk (good), -(int) good.size() - 1 });
    cases.push_back ({ "negative size", makeChunk (good), -10000 });

    // Each case breaks one header byte alone: index 3 is replaced, index 0 is set to lowercase,
    // and bytes 1 and 2 have bit 0x20 flipped, so every magic byte is tested by itself.
    auto wrongMagic = makeChunk (good);
    static_cast<char*> (wrongMagic.getData())[3] = '?';
    cases.push_back ({ "wrong magic", wrongMagic });
    auto lowerMagic = makeChunk (good);
    static_cast<char*> (lowerMagic.getData())[0] = 'v';
    cases.push_back ({ "magic in other case", lowerMagic });
    for (const auto byte : { 1, 2 })
    {
        auto oneByteOff = makeChunk (good);
        static_cast<char*> (oneByteOff.getData())[byte] ^= 0x20;
        cases.push_back ({ "magic wrong only in byte " + std::to_string (byte), oneByteOff });
    }

    // A zero length, a length with the top bit set, and an all-ones length must each be refused.
    cases.push_back ({ "length zero", makeChunk (good, 0) });
    cases.push_back ({ "length with top bit", makeChunk (good, (std::int64_t) (0x80000000u + good.size())) });
    cases.push_back ({ "length all ones", makeChunk (good, 0xffffffffu) });
    // Lengths shorter than the text cut the document off at its end; the next case cuts it four
    // bytes into the root tag.
    for (const auto cut : { 1, 2, 5, 9, 10, 11 })
        cases.push_back ({ "length cuts the last " + std::to_string (cut) + " bytes", makeChunk (good, (std::int64_t) good.size() - cut) });
    cases.push_back ({ "length cuts inside the root tag", makeChunk (good, (std::int64_t) declaration.size() + 4) });
    // A leading zero byte leaves empty text even though the length covers the whole document.
    cases.push_back ({ "empty text", makeChunk (std::string ("\0", 1) + good, (std::int64_t) good.size() + 1) });
    cases.push_back ({ "zero byte inside the document",
                       makeChunk (declaration + "<Tonvale editorWidth=\"300\">" + std::string ("\0", 1) + params (otherValues) + "</Tonvale>") });
    cases.push_back ({ "not XML", makeChunk ("hello there, host") });
    cases.push_back ({ "declaration only", makeChunk (declaration) });
    cases.push_back ({ "unclosed root", makeChunk (declaration + "<Tonvale editorWidth=\"300\">" + params (otherValues)) });
    cases.push_back ({ "truncated UTF-8 in an attribute", makeChunk (declaration + "<Tonvale editorWidth=\"300\" a=\"\xe2") });
    // The root tag must be Tonvale apart from case; a different, longer or shorter tag is refused.
    cases.push_back ({ "other root tag", makeChunk (document (" editorWidth=\"300\"", params (otherValues), "Other")) });
    cases.push_back ({ "longer root tag", makeChunk (document (" editorWidth=\"300\"", params (otherValues), "Tonvalex")) });
    cases.push_back ({ "shorter root tag", makeChunk (document (" editorWidth=\"300\"", params (otherValues), "Tonval")) });
    cases.push_back ({ "a PARAM as root", makeChunk (declaration + "<PARAM id=\"root\" value=\"9.0\"/>") });
    cases.push_back ({ "invalid UTF-8 inside the document",
                       makeChunk (document (" editorWidth=\"300\" a=\"\xc3x\"", params (otherValues))) });
    cases.push_back ({ "an overlong character in a name",
                       makeChunk (document (" editorWidth=\"300\"", params (otherValues) + "<PAR\xc0\xb2 id=\"scale\"/>")) });
    // Each attribute name may appear only once, on PARAM children as on the root.
    cases.push_back ({ "a repeated attribute",
                       makeChunk (document (" editorWidth=\"300\"", "<PARAM id=\"root\" value=\"9.0\" value=\"2.0\"/>")) });
    cases.push_back ({ "a repeated attribute on the root",
                       makeChunk (document (" editorWidth=\"300\" editorWidth=\"400\"", params (otherValues))) });

    // JUCE's tree folds "base64:value" into the property "value": one property, two texts.
    cases.push_back ({ "a base64 value next to a value",
                       makeChunk (document (" editorWidth=\"300\"", "<PARAM id=\"root\" base64:value=\"4.AAAAAA\" value=\"2.0\"/>")) });
    // JUCE allocates what the text claims, here all of memory, before the tree exists.
    cases.push_back ({ "a binary attribute claiming more bytes than there are",
                       makeChunk (document (" editorWidth=\"300\"", params (otherValues) + "<Extra base64:data=\"-1.AAAA\"/>")) });
    // Read back, JUCE writes the ':' as it is: the next save would hold "base64:".
    cases.push_back ({ "a value whose entities spell base64:",
                       makeChunk (document (" editorWidth=\"300\"", params (otherValues) + "<Extra note=\"base64&#58;x\"/>")) });

    // Limits on what is read, and on what the next save would write.
    cases.push_back ({ "513 '<'", makeChunk (document (" editorWidth=\"300\"", params (otherValues) + unknownChildren (childrenToTheTagLimit + 1))) });
    // The comment carries one '<' of its own, so 505 children plus the default seven plus it make
    // 513.
    cases.push_back ({ "513 '<', a comment among them",
                       makeChunk (document (" editorWidth=\"300\"", "<!-- c -->" + params (otherValues) + unknownChildren (childrenToTheTagLimit))) });
    // With no PARAM children the read holds 1 + 2 + 506 = 509 '<', but the save would add four
    // PARAMs and hold 513.
    cases.push_back ({ "no PARAM children and a save that would hold 513 '<'",
                       makeChunk (document (" editorWidth=\"300\"", unknownChildren (childrenToTheTagLimit + 1))) });
    cases.push_back ({ "no declaration and a save that would hold 513 '<'",
                       makeChunk ("<Tonvale editorWidth=\"300\">" + params (otherValues) + unknownChildren (childrenToTheTagLimit) + "<X></X></Tonvale>") });
    // nested (depthLimit) plus the root reaches 33 levels, one past the limit.
    cases.push_back ({ "elements nested 33 deep", makeChunk (document (" editorWidth=\"300\"", params (otherValues) + nested (depthLimit))) });
    cases.push_back ({ "an element with 65 attributes",
                       makeChunk (document (" editorWidth=\"300\"", params (otherValues) + "<X" + attributes (attributeLimit + 1) + "/>")) });
    // 64 attributes of its own plus the editorWidth a save would add make 65 on the root.
    cases.push_back ({ "a root whose save would hold 65 attributes", makeChunk (document (attributes (attributeLimit), params (otherValues))) });
    // id plus 63 attributes, plus the value a save would write back, make 65 on this PARAM.
    cases.push_back ({ "a PARAM whose save would hold 65 attributes",
                       makeChunk (document (" editorWidth=\"300\"", "<PARAM id=\"root\"" + attributes (attributeLimit - 1) + "/>")) });

    // JUCE's reader loops forever on this instead of failing.
    cases.push_back ({ "a processing instruction and text inside the root",
                       makeChunk (document (" editorWidth=\"300\"", params (otherValues) + "<?x?>a")) });

    // JUCE expands this entity until the stack overflows.
    cases.push_back ({ "a self-referring entity",
                       makeChunk (declaration + "<!DOCTYPE Tonvale [<!ENTITY a \"x&a;\">]>"
                                  + "<Tonvale editorWidth=\"&a;\">" + params (otherValues) + "</Tonvale>") });

    // JUCE's reader recurses per level: this many would overflow the stack.
    std::string deep;
    // A hundred thousand opening tags, then as many closing tags, make one chain 100000 deep
    // inside the root.
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    for (int i = 0; i < 100000; ++i)
        deep += "</a>";
    cases.push_back ({ "nested a hundred thousand deep", makeChunk (document (" editorWidth=\"300\"", deep)) });
    return cases;
}
} // namespace

TEST (StateChunk, RejectedChunksChangeNothing)
{
    for (const auto& c : rejectedChunks())
    {
        // A processor that was itself restored, so its live tree carries a width text,
        // an unknown attribute and an unknown child that a bad chunk must not disturb.
        TonvaleProcessor processor;
        // The width 777 and someValues make any change from a bad chunk visible.
        restore (processor, makeChunk (document (" editorWidth=\"777\" extra=\"kept\"", params (someValues) + "<Extra/>")));
        ASSERT_EQ (valuesOf (processor), someValues);
        ASSERT_EQ (processor.editorWidth.load(), 777);

        // The tree copy and the saved text are taken before the bad chunk, so both the live tree
        // and the next save are compared with the exact earlier state.
        const auto tree = processor.apvts.state.createCopy();
        const auto before = saved (processor);

        // The int cast and sizeAdjust can make the size negative, which is one of the cases.
        const auto size = (int) c.chunk.getSize() + c.sizeAdjust;
        processor.setStateInformation (c.nullData ? nullptr : c.chunk.getData(), size);

        EXPECT_EQ (valuesOf (processor), someValues) << c.what;
        EXPECT_EQ (processor.editorWidth.load(), 777) << c.what;
        EXPECT_TRUE (processor.apvts.state.isEquivalentTo (tree)) << c.what;
        EXPECT_EQ (saved (processor), before) << c.what;
    }
}

TEST (StateChunk, ChunksAtTheLimitsAreAcceptedAndSaveWhatReloads)
{
    struct Case
    {
        std::string what;
        std::string text;
        Values expected;
        int width;
    };

    // The root PARAM carries the given attributes in place of a value; layout 2, octave -3 and
    // scale 12 match otherValues.
    const auto paramsWith = [] (const std::string& rootAttributes)
    {
        return "<PARAM id=\"layout\" value=\"2.0\"/><PARAM id=\"octave\" value=\"-3.0\"/>"
               "<PARAM id=\"root\""
               + rootAttributes + "/><PARAM id=\"scale\" value=\"12.0\"/>";
    };

    // In the no-PARAM case the values stay someValues, since unmentioned parameters keep theirs,
    // and 1 + 2 + 505 = 508 '<' read becomes 512 once the save adds four PARAMs. Without a width
    // the root keeps 777 and gains editorWidth on save, making 64. A PARAM with id plus 62
    // attributes and no value takes root 0 and gains a value on save, making 64.
    const std::vector<Case> cases {
        // JUCE's reader skips white space as JUCE defines it, form feed and vertical tab included.
        { "form feed before the declaration", "\f" + document (" editorWidth=\"300\"", params (otherValues)), otherValues, 300 },
        { "vertical tab before the declaration", "\v" + document (" editorWidth=\"300\"", params (otherValues)), otherValues, 300 },
        { "all white space before the declaration", " \t\r\n\f\v" + document (" editorWidth=\"300\"", params (otherValues)), otherValues, 300 },

        { "exactly 512 '<'", document (" editorWidth=\"300\"", params (otherValues) + unknownChildren (childrenToTheTagLimit)), otherValues, 300 },
        { "no PARAM children and a save that holds 512 '<'",
          document (" editorWidth=\"300\"", unknownChildren (childrenToTheTagLimit)),
          someValues,
          300 },
        { "elements nested 32 deep", document (" editorWidth=\"300\"", params (otherValues) + nested (depthLimit - 1)), otherValues, 300 },
        { "an element with 64 attributes", document (" editorWidth=\"300\"", params (otherValues) + "<X" + attributes (attributeLimit) + "/>"), otherValues, 300 },
        { "a root of 64 attributes with the width", document (" editorWidth=\"300\"" + attributes (attributeLimit - 1), params (otherValues)), otherValues, 300 },
        { "a root whose save holds 64 attributes", document (attributes (attributeLimit - 1), params (otherValues)), otherValues, 777 },
        { "a PARAM whose save holds 64 attributes", document (" editorWidth=\"300\"", paramsWith (attributes (attributeLimit - 2))), { 0, 12, 2, -3 }, 300 },
        { "a PARAM of 64 attributes with its value",
          document (" editorWidth=\"300\"", paramsWith (" value=\"9.0\"" + attributes (attributeLimit - 2))),
          otherValues,
          300 },
    };

    for (const auto& c : cases)
    {
        TonvaleProcessor processor;
        // Starting from someValues and width 777 shows what each case leaves unmentioned and
        // therefore keeps.
        setValues (processor, someValues);
        processor.editorWidth = 777;
        restore (processor, makeChunk (c.text));
        EXPECT_EQ (valuesOf (processor), c.expected) << c.what;
        EXPECT_EQ (processor.editorWidth.load(), c.width) << c.what;

        // What it saves reopens as the same state and saves the same bytes again.
        juce::MemoryBlock chunk;
        processor.getStateInformation (chunk);
        // A second processor checks that the save from the first reopens as the same state and
        // saves the same text.
        TonvaleProcessor reopened;
        restore (reopened, chunk);
        EXPECT_EQ (valuesOf (reopened), c.expected) << c.what;
        EXPECT_EQ (reopened.editorWidth.load(), c.width) << c.what;
        EXPECT_EQ (saved (reopened), textOf (chunk)) << c.what;
    }
}

TEST (StateChunk, TextEndsAtTheDataTheLengthOrAZeroByte)
{
    const auto good = document (" editorWidth=\"300\"", params (otherValues));

    struct Case
    {
        const char* what;
        juce::MemoryBlock chunk;
    };

    // The text ends at whichever comes first of the data's end, the stated length or a zero byte;
    // the two bad tails after the document must never be parsed.
    const Case cases[] {
        { "length far beyond the data", makeChunk (good, 100000) },
        { "length beyond the data, no zero byte", makeChunk (good, 0x7fffffff, false) },
        { "zero byte ends the text", makeChunk (good + std::string ("\0garbage<<", 10)) },
        { "length stops before trailing bytes", makeChunk (good + "garbage<<", (std::int64_t) good.size()) },
    };

    for (const auto& c : cases)
    {
        TonvaleProcessor processor;
        restore (processor, c.chunk);
        EXPECT_EQ (valuesOf (processor), otherValues) << c.what;
        EXPECT_EQ (processor.editorWidth.load(), 300) << c.what;
    }
}

TEST (StateChunk, RootTagIsComparedWithoutCaseAndKept)
{
    TonvaleProcessor processor;
    // Any case of Tonvale is accepted, and the tag is saved again exactly as it came in.
    restore (processor, makeChunk (document (" editorWidth=\"500\"", params (otherValues), "TONVALE")));
    EXPECT_EQ (valuesOf (processor), otherValues);
    EXPECT_EQ (processor.editorWidth.load(), 500);
    EXPECT_EQ (saved (processor), document (" editorWidth=\"500\"", params (otherValues), "TONVALE"));

    restore (processor, makeChunk (document (" editorWidth=\"501\"", params (someValues), "tonVALE")));
    EXPECT_EQ (valuesOf (processor), someValues);
    EXPECT_EQ (saved (processor), document (" editorWidth=\"501\"", params (someValues), "tonVALE"));
}

TEST (StateChunk, EditorWidthIsReadAsALeadingInteger)
{
    struct Case
    {
        const char* text;
        int width;
    };

    // The width is a leading integer: leading spaces and a plus sign are taken, reading stops at
    // the first non-digit so "12.9" gives 12, no number gives 0, and values beyond the int range
    // clamp to INT_MAX or INT_MIN.
    const Case cases[] {
        { "620", 620 },
        { "-40", -40 },
        { "620px", 620 },
        { "wide", 0 },
        { "", 0 },
        { "  15", 15 },
        { "+700", 700 },
        { "12.9", 12 },
        { "- 5", 0 },
        { "2147483647", INT_MAX },
        { "2147483648", INT_MAX },
        { "99999999999999999999999999", INT_MAX },
        { "-2147483648", INT_MIN },
        { "-2147483649", INT_MIN },
        { "-99999999999999999999999999", INT_MIN },
    };

    for (const auto& c : cases)
    {
        TonvaleProcessor processor;
        processor.editorWidth = 777;
        restore (processor, makeChunk (document (std::string (" editorWidth=\"") + c.text + "\"", params (otherValues))));
        EXPECT_EQ (processor.editorWidth.load(), c.width) << "\"" << c.text << "\"";
        EXPECT_EQ (valuesOf (processor), otherValues) << "\"" << c.text << "\"";

        // Saves write the stored number, not the text that came in.
        EXPECT_EQ (saved (processor), document (" editorWidth=\"" + std::to_string (c.width) + "\"", params (otherValues)))
            << "\"" << c.text << "\"";
    }
}

TEST (StateChunk, MissingWidthKeepsTheCurrentOne)
{
    TonvaleProcessor processor;
    processor.editorWidth = 777;
    // An empty rootAttributes leaves out editorWidth entirely.
    restore (processor, makeChunk (document ("", params (otherValues))));
    EXPECT_EQ (processor.editorWidth.load(), 777);
    EXPECT_EQ (valuesOf (processor), otherValues);
}

TEST (StateChunk, ParametersTheChunkDoesNotMentionKeepTheirValues)
{
    struct Case
    {
        const char* what;
        std::string children;
        Values expected;
    };

    // Each row names which parameters the chunk mentions; the rest must keep someValues.
    const Case cases[] {
        { "no PARAM children", "", someValues },
        { "only root", "<PARAM id=\"root\" value=\"9.0\"/>", { 9, someValues.scale, someValues.layout, someValues.octave } },
        { "only octave, after an unknown child", "<Extra/><PARAM id=\"octave\" value=\"-3.0\"/>", { someValues.root, someValues.scale, someValues.layout, -3 } },
    };

    for (const auto& c : cases)
    {
        TonvaleProcessor processor;
        setValues (processor, someValues);
        restore (processor, makeChunk (document (" editorWidth=\"500\"", c.children)));
        EXPECT_EQ (valuesOf (processor), c.expected) << c.what;
        EXPECT_EQ (processor.editorWidth.load(), 500) << c.what;

        // The missing children are added holding the kept values.
        const auto text = saved (processor);
        // find checks each PARAM's presence without fixing the order the added children take.
        EXPECT_NE (text.find ("<PARAM id=\"root\" value=\"" + std::to_string (c.expected.root) + ".0\"/>"), std::string::npos) << text;
        EXPECT_NE (text.find ("<PARAM id=\"scale\" value=\"" + std::to_string (c.expected.scale) + ".0\"/>"), std::string::npos) << text;
        EXPECT_NE (text.find ("<PARAM id=\"layout\" value=\"" + std::to_string (c.expected.layout) + ".0\"/>"), std::string::npos) << text;
        EXPECT_NE (text.find ("<PARAM id=\"octave\" value=\"" + std::to_string (c.expected.octave) + ".0\"/>"), std::string::npos) << text;
    }

    // With none given they follow in identifier order, as in a tree the processor built.
    TonvaleProcessor processor;
    setValues (processor, someValues);
    restore (processor, makeChunk (document (" editorWidth=\"500\"", "")));
    EXPECT_EQ (saved (processor), document (" editorWidth=\"500\"", params (someValues)));
}

TEST (StateChunk, ParamWithoutValueTakesTheDefault)
{
    TonvaleProcessor processor;
    setValues (processor, otherValues);
    // A PARAM without a value falls back to its default, so layout 0, octave 0 and scale 1, while
    // root takes the 4 it was given.
    restore (processor, makeChunk (document (" editorWidth=\"500\"", "<PARAM id=\"layout\"/><PARAM id=\"octave\"/><PARAM id=\"root\" value=\"4.0\"/><PARAM id=\"scale\"/>")));
    EXPECT_EQ (valuesOf (processor), (Values { 4, 1, 0, 0 }));
}

TEST (StateChunk, UnknownAttributesAndChildrenSurviveAndAreWrittenBack)
{
    TonvaleProcessor processor;
    // The bogus PARAM and the nested Extra must come back unchanged, with bogus's value touching
    // no parameter.
    const auto children = std::string ("<PARAM id=\"bogus\" value=\"5.0\"/>") + params (otherValues) + "<Extra note=\"x\"><Inner/></Extra>";
    restore (processor, makeChunk (document (" colour=\"red\" editorWidth=\"500\" zz=\"1\"", children)));

    EXPECT_EQ (valuesOf (processor), otherValues);
    EXPECT_EQ (processor.editorWidth.load(), 500);
    EXPECT_EQ (saved (processor), document (" colour=\"red\" editorWidth=\"500\" zz=\"1\"", children));

    processor.editorWidth = 640;
    setValues (processor, someValues);
    const auto after = std::string ("<PARAM id=\"bogus\" value=\"5.0\"/>") + params (someValues) + "<Extra note=\"x\"><Inner/></Extra>";
    EXPECT_EQ (saved (processor), document (" colour=\"red\" editorWidth=\"640\" zz=\"1\"", after));
}

TEST (StateChunk, SavedValuesAreTheLiveOnes)
{
    // The layout is already 2, so the clamped "5.0" changes nothing that JUCE would notice;
    // the saved chunk still names the value that plays, not the text that came in.
    TonvaleProcessor processor;
    setValues (processor, otherValues);
    // Only layout is mentioned; the other three keep otherValues and are still written out in the
    // save.
    restore (processor, makeChunk (document (" editorWidth=\"500\"", "<PARAM id=\"layout\" value=\"5.0\"/>")));

    EXPECT_EQ (valuesOf (processor), otherValues);
    EXPECT_EQ (saved (processor), document (" editorWidth=\"500\"", "<PARAM id=\"layout\" value=\"2.0\"/>"
                                                                    "<PARAM id=\"octave\" value=\"-3.0\"/>"
                                                                    "<PARAM id=\"root\" value=\"9.0\"/>"
                                                                    "<PARAM id=\"scale\" value=\"12.0\"/>"));
}

TEST (StateChunk, ModestNestingOfUnknownChildrenIsKept)
{
    // Nineteen open levels plus one empty element make 20, 21 with the root, well under the
    // 32-level limit.
    std::string nested;
    for (int i = 0; i < 19; ++i)
        nested += "<Level n=\"x\">";
    nested += "<Level n=\"x\"/>";
    for (int i = 0; i < 19; ++i)
        nested += "</Level>";

    TonvaleProcessor processor;
    restore (processor, makeChunk (document (" editorWidth=\"500\"", params (otherValues) + nested)));
    EXPECT_EQ (valuesOf (processor), otherValues);
    EXPECT_EQ (saved (processor), document (" editorWidth=\"500\"", params (otherValues) + nested));
}

#if JUCE_LINUX
// A chunk that ends, mid-character, on the last byte before an unmapped page: reading
// one byte past the host's data faults.
TEST (StateChunk, TruncatedCharacterAtTheEndOfTheDataIsNotReadPast)
{
    const auto pageSize = (size_t) sysconf (_SC_PAGESIZE);
    // Two pages are mapped and the second made inaccessible, so any read past the first page's end
    // faults.
    auto* pages = static_cast<char*> (mmap (nullptr, 2 * pageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE (pages, MAP_FAILED);
    ASSERT_EQ (mprotect (pages + pageSize, pageSize, PROT_NONE), 0);

    // Each ending starts a multi-byte UTF-8 character and stops before it is complete.
    for (const auto* ending : { "\xe2", "\xe2\x82", "\xf0\x9f\x8e", "\xc3" })
    {
        const auto text = document (" editorWidth=\"300\"", params (otherValues)) + ending;
        // A huge length and no zero byte leave the data's end as the only bound on the text.
        const auto chunk = makeChunk (text, 0x7fffffff, false);
        // The chunk is copied so that its last byte is the last byte of the readable page.
        auto* start = pages + pageSize - chunk.getSize();
        std::memcpy (start, chunk.getData(), chunk.getSize());

        TonvaleProcessor processor;
        // A width of 5 shows whether anything was restored.
        processor.editorWidth = 5;
        processor.setStateInformation (start, (int) chunk.getSize());

        // Text that trails off mid-character is no complete document.
        EXPECT_EQ (processor.editorWidth.load(), 5);
    }

    // Both pages are unmapped, the guard page included.
    munmap (pages, 2 * pageSize);
}
#endif
