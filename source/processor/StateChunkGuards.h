#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <string>
#include <string_view>

/** What a state chunk may hold. A restore refuses any chunk that could freeze or crash
    the host in JUCE's XML reader or value tree, or whose next save a fresh instance
    would refuse; every chunk the plug-in writes passes. */
namespace StateChunkGuards
{
/** The four bytes every state chunk begins with (JUCE's copyXmlToBinary writes them). */
inline constexpr std::string_view magic { "VC2!", 4 };

/** Limits on a chunk, as it is read and as the next save would write it. Every chunk the
    plug-in writes is far inside them: seven '<', elements two levels deep, at most two
    attributes an element. */
inline constexpr int maximumTags = 512; // '<' in the text
inline constexpr int maximumDepth = 32; // levels of elements, the root being one
inline constexpr int maximumAttributes = 64; // attributes of one element

/** Whether JUCE's XML reader may be given the chunk's text: well-formed UTF-8, at most
    maximumTags '<', no document type, no processing instruction but a leading declaration,
    and nothing that spells "base64:". */
bool isSafeToParse (const std::string& text);

/** Whether the text ends as a whole document does, with '>' (JUCE's parser also takes
    a document cut short inside the root's closing tag). */
bool isCompleteDocument (const juce::String& text);

/** Whether the document nests elements deeper than maximumDepth. */
bool isNestedTooDeep (const juce::XmlElement& root);

/** The next save must write a chunk that a fresh instance accepts, or reopening the
    project would lose the state. Checked exactly, on the tree that a restore is about
    to keep (its missing PARAM children already added): the save writes that tree behind
    the declaration, giving the root an editorWidth and each child of the root that
    names one of `parameterIds` a value, and JUCE escapes every '<' and every character
    outside ASCII in what it writes. The written form must keep within maximumTags and
    maximumAttributes, hold each attribute of an element once, and not spell "base64:". */
bool savesAChunkThatReloads (const juce::ValueTree& tree, const juce::StringArray& parameterIds);

/** Reads an attribute's leading decimal integer like juce::String::getIntValue, but
    saturates at the 32-bit limits instead of overflowing on absurdly long numbers. */
int readSaturatedInt (const juce::String& text);
} // namespace StateChunkGuards
