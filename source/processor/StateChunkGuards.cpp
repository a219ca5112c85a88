#include "StateChunkGuards.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace StateChunkGuards
{
namespace
{
    // JUCE's XML reader steps over a multi-byte sequence without checking its bytes, so a
    // sequence cut short at the end of the text takes it past the terminator, and it keeps
    // only part of an overlong one in a name, so the next save writes a broken chunk. Text
    // that is not well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF)
    // is no document.
    bool isWellFormedUtf8 (const std::string& text)
    {
        const auto* p = reinterpret_cast<const unsigned char*> (text.data());
        const auto* end = p + text.size();

        while (p < end)
        {
            const unsigned char lead = *p++;
            int extra = 0;
            unsigned char low = 0x80, high = 0xbf; // allowed range of the first continuation byte

            if (lead < 0x80)
                continue;
            else if (lead >= 0xc2 && lead <= 0xdf)
                extra = 1;
            else if (lead >= 0xe0 && lead <= 0xef)
            {
                extra = 2;
                low = lead == 0xe0 ? 0xa0 : 0x80;
                high = lead == 0xed ? 0x9f : 0xbf;
            }
            else if (lead >= 0xf0 && lead <= 0xf4)
            {
                extra = 3;
                low = lead == 0xf0 ? 0x90 : 0x80;
                high = lead == 0xf4 ? 0x8f : 0xbf;
            }
            else
                return false;

            if (end - p < extra || *p < low || *p > high)
                return false;

            for (int i = 1; i < extra; ++i)
                if ((p[i] & 0xc0) != 0x80)
                    return false;

            p += extra;
        }

        return true;
    }

    // Three shapes of text make JUCE's XML reader take the host down instead of failing:
    // it recurses once per level of nesting (tens of kilobytes of nested elements overflow
    // the stack), it expands an entity of a document type declaration that refers to
    // itself without end (again the stack), and it loops forever on a processing
    // instruction followed by text inside an element. Our chunks have seven '<', no
    // document type and one processing instruction, the leading declaration, so text with
    // more than maximumTags '<' (no deeper nesting is possible then), a document type or
    // any other "<?" is refused before JUCE reads it. The text must be well-formed UTF-8.
    bool isBeyondTheXmlReader (const std::string& text)
    {
        if (std::count (text.begin(), text.end(), '<') > maximumTags || text.find ("<!DOCTYPE") != std::string::npos)
            return true;

        const auto firstInstruction = text.find ("<?");
        if (firstInstruction == std::string::npos)
            return false;

        // The reader looks for the declaration past white space as JUCE defines it (form
        // feed and vertical tab included), so the same definition finds where it may start.
        auto start = juce::CharPointer_UTF8 (text.c_str());
        start.incrementToEndOfWhitespace();
        const auto declarationAt = (size_t) (start.getAddress() - text.c_str());

        return firstInstruction != declarationAt || text.find ("<?", firstInstruction + 2) != std::string::npos;
    }

    // JUCE's value tree turns an attribute "base64:name" into a property "name" holding as
    // many bytes as the attribute's text claims, allocated before anything can look at it: a
    // few bytes of chunk can ask for gigabytes, or crash the host. Our trees hold text only,
    // so text that could name such an attribute is refused (attribute names cannot be
    // spelled with entities; a value that only decodes to "base64:" is caught on the tree).
    bool mentionsBinaryAttributes (const std::string& text)
    {
        return text.find ("base64:") != std::string::npos;
    }

    // JUCE's value tree tells every node below one that is moved or freed, so building a
    // tree from XML and freeing it cost its size times its depth. Elements nested deeper
    // than maximumDepth (the root is level 1) are refused before a tree is built.
    bool nestsTooDeep (const juce::XmlElement& element, int level)
    {
        if (level > maximumDepth)
            return true;

        for (auto* child : element.getChildIterator())
            if (! child->isTextElement() && nestsTooDeep (*child, level + 1))
                return true;

        return false;
    }

    // XML allows each attribute once per element. JUCE's reader keeps every copy; the tree
    // would then read the first copy while a save writes back the last. Property names are
    // pooled, so equal names share one address.
    bool hasRepeatedProperties (const juce::ValueTree& node)
    {
        std::vector<const void*> names;
        names.reserve ((size_t) node.getNumProperties());

        for (int i = 0; i < node.getNumProperties(); ++i)
            names.push_back (node.getPropertyName (i).getCharPointer().getAddress());

        std::sort (names.begin(), names.end());
        return std::adjacent_find (names.begin(), names.end()) != names.end();
    }

    // How many properties the next save adds to a node: the root gets its editorWidth, and a
    // child of the root that names a parameter gets that parameter's value.
    int propertiesTheSaveAdds (const juce::ValueTree& node, int level, const juce::StringArray& parameterIds)
    {
        if (level == 1)
            return node.hasProperty ("editorWidth") ? 0 : 1;

        if (level == 2 && ! node.hasProperty ("value") && parameterIds.contains (node.getProperty ("id").toString()))
            return 1;

        return 0;
    }

    // Checks a node at `level` (the root is 1) and everything below it as the next save
    // writes them. `tags` counts the '<' written so far (one per element, two for one with
    // children); the walk stops as soon as it passes the limit, so it never visits more than
    // maximumTags nodes.
    bool isWrittenWithinLimits (const juce::ValueTree& node, int level, const juce::StringArray& parameterIds, int& tags)
    {
        const auto properties = node.getNumProperties();
        if (properties + propertiesTheSaveAdds (node, level, parameterIds) > maximumAttributes || hasRepeatedProperties (node))
            return false;

        // JUCE escapes '<' in values but writes ':' as it is, so a value whose entities spell
        // "base64:" would be saved as text that no instance reads back. (With at most
        // maximumAttributes properties, looking each up by name stays cheap.)
        for (int i = 0; i < properties; ++i)
            if (node.getProperty (node.getPropertyName (i)).toString().contains ("base64:"))
                return false;

        tags += node.getNumChildren() > 0 ? 2 : 1;
        if (tags > maximumTags)
            return false;

        for (const auto& child : node)
            if (! isWrittenWithinLimits (child, level + 1, parameterIds, tags))
                return false;

        return true;
    }
} // namespace

bool isSafeToParse (const std::string& text)
{
    return isWellFormedUtf8 (text) && ! isBeyondTheXmlReader (text) && ! mentionsBinaryAttributes (text);
}

bool isCompleteDocument (const juce::String& text)
{
    return text.trimEnd().endsWithChar ('>');
}

bool isNestedTooDeep (const juce::XmlElement& root)
{
    return nestsTooDeep (root, 1);
}

bool savesAChunkThatReloads (const juce::ValueTree& tree, const juce::StringArray& parameterIds)
{
    int tags = 1;
    return isWrittenWithinLimits (tree, 1, parameterIds, tags);
}

int readSaturatedInt (const juce::String& text)
{
    auto p = text.getCharPointer();
    while (p.isWhitespace())
        ++p;

    bool negative = false;
    if (*p == '-' || *p == '+')
    {
        negative = (*p == '-');
        ++p;
    }

    juce::int64 value = 0;
    while (p.isDigit())
    {
        value = std::min<juce::int64> (value * 10 + (*p - '0'), (juce::int64) INT_MAX + 1);
        ++p;
    }

    if (negative)
        value = -value;

    return (int) juce::jlimit<juce::int64> (INT_MIN, INT_MAX, value);
}
} // namespace StateChunkGuards
