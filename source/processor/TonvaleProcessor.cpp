#include "TonvaleProcessor.h"

#include "KeyMapping.h"
#include "ParameterLayout.h"
#include "TonvaleEditor.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

juce::AudioProcessor::BusesProperties TonvaleProcessor::makeBusesProperties()
{
    return BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

TonvaleProcessor::TonvaleProcessor()
    : juce::AudioProcessor (makeBusesProperties()),
      apvts (*this, nullptr, juce::Identifier ("Tonvale"), createParameterLayout()),
      rootParam (dynamic_cast<juce::AudioParameterChoice*> (apvts.getParameter ("root"))),
      scaleParam (dynamic_cast<juce::AudioParameterChoice*> (apvts.getParameter ("scale"))),
      layoutParam (dynamic_cast<juce::AudioParameterChoice*> (apvts.getParameter ("layout"))),
      octaveParam (dynamic_cast<juce::AudioParameterInt*> (apvts.getParameter ("octave")))
{
    for (int channel = 0; channel < 16; ++channel)
        resetChannel (channel);
}

TonvaleProcessor::~TonvaleProcessor() = default;

const juce::String TonvaleProcessor::getName() const { return "Tonvale"; }

void TonvaleProcessor::releaseResources() {}

double TonvaleProcessor::getTailLengthSeconds() const { return 0.0; }
bool TonvaleProcessor::acceptsMidi() const { return true; }
bool TonvaleProcessor::producesMidi() const { return true; }

juce::AudioProcessorEditor* TonvaleProcessor::createEditor()
{
    return new TonvaleEditor (*this);
}

bool TonvaleProcessor::hasEditor() const { return true; }

int TonvaleProcessor::getNumPrograms() { return 1; }
int TonvaleProcessor::getCurrentProgram() { return 0; }
void TonvaleProcessor::setCurrentProgram (int) {}
const juce::String TonvaleProcessor::getProgramName (int) { return {}; }
void TonvaleProcessor::changeProgramName (int, const juce::String&) {}

//==============================================================================
int TonvaleProcessor::getRoot() const
{
    return rootParam->getIndex();
}

const Scale& TonvaleProcessor::getScale() const
{
    const auto& scales = getScales();
    const int last = (int) scales.size() - 1;
    return scales[(size_t) juce::jlimit (0, last, scaleParam->getIndex())];
}

int TonvaleProcessor::getLayout() const
{
    return juce::jlimit (0, 2, layoutParam->getIndex());
}

int TonvaleProcessor::getOctave() const
{
    return octaveParam->get();
}

//==============================================================================
void TonvaleProcessor::prepareToPlay (double, int)
{
    for (int channel = 0; channel < 16; ++channel)
        resetChannel (channel);

    keyboardState.reset();
}

void TonvaleProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    buffer.clear();

    // Marks the host's keys for the editor and merges the on-screen keyboard's queued notes.
    keyboardState.processNextMidiBuffer (midiMessages, 0, std::max (1, buffer.getNumSamples()), true);

    outputEvents.clear();

    for (const auto metadata : midiMessages)
    {
        const auto* data = metadata.data;
        const int size = metadata.numBytes;
        const int position = metadata.samplePosition;

        const int status = size > 0 ? data[0] : 0;
        const int type = status & 0xf0;
        const bool isChannelMessage = status >= 0x80 && status < 0xf0;
        const int channel = status & 0x0f;

        const bool carriesKey = isChannelMessage && (type == 0x80 || type == 0x90 || type == 0xa0);

        if (carriesKey)
        {
            // A truncated or out-of-range note message names no key of our tables, and
            // passed on it would hand the host a note outside 0 to 127: drop it.
            if (size < 3 || data[1] > 127)
                continue;

            const int key = data[1];
            const auto value = (std::uint8_t) data[2];

            if (type == 0x90 && value != 0)
            {
                pressKey (channel, key, value, position);
            }
            else if (type == 0x80 || type == 0x90)
            {
                releaseKey (channel, key, value, position);
            }
            else
            {
                const int mapped = keyMap[(size_t) channel][(size_t) key];
                if (mapped >= 0)
                    outputEvents.addEvent (juce::MidiMessage::aftertouchChange (channel + 1, mapped, value & 0x7f), position);
            }
            continue;
        }

        if (isChannelMessage && type == 0xb0 && size >= 2 && (data[1] == 123 || data[1] == 120))
            resetChannel (channel);

        outputEvents.addEvent (data, size, position);
    }

    midiMessages.swapWith (outputEvents);
}

void TonvaleProcessor::pressKey (int channel, int key, std::uint8_t velocity, int samplePosition)
{
    releaseKey (channel, key, 0, samplePosition);

    const int out = mapNote (key, getRoot(), getScale(), getLayout(), getOctave());
    if (out < 0)
        return;

    auto& count = noteRefCount[(size_t) channel][(size_t) out];

    // Retrigger rather than stack: another key of this channel already sounds the note.
    if (count > 0)
        outputEvents.addEvent (juce::MidiMessage::noteOff (channel + 1, out, (std::uint8_t) 0), samplePosition);

    ++count;
    keyMap[(size_t) channel][(size_t) key] = out;

    outputEvents.addEvent (juce::MidiMessage::noteOn (channel + 1, out, velocity), samplePosition);
}

void TonvaleProcessor::releaseKey (int channel, int key, std::uint8_t velocity, int samplePosition)
{
    auto& mapped = keyMap[(size_t) channel][(size_t) key];
    if (mapped < 0)
        return;

    // The stored mapping is used, not recomputed, so parameter changes never strand a note.
    if (--noteRefCount[(size_t) channel][(size_t) mapped] == 0)
        outputEvents.addEvent (juce::MidiMessage::noteOff (channel + 1, mapped, velocity), samplePosition);

    mapped = -1;
}

void TonvaleProcessor::resetChannel (int channel)
{
    keyMap[(size_t) channel].fill (-1);
    noteRefCount[(size_t) channel].fill (0);
}

//==============================================================================
namespace
{
// Reads an attribute's leading decimal integer like juce::String::getIntValue, but
// saturates at the 32-bit limits instead of overflowing on absurdly long numbers.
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

// Every chunk the plug-in writes is far inside these; a chunk beyond them, read or as the
// next save would write it, is refused. Our own chunks hold seven '<', elements two
// levels deep and at most two attributes per element.
constexpr int maximumTags = 512;
constexpr int maximumDepth = 32;
constexpr int maximumAttributes = 64;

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
bool isNestedTooDeep (const juce::XmlElement& element, int level = 1)
{
    if (level > maximumDepth)
        return true;

    for (auto* child : element.getChildIterator())
        if (! child->isTextElement() && isNestedTooDeep (*child, level + 1))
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

// The next save must write a chunk that a fresh instance accepts, or reopening the
// project would lose the state. Checked exactly, on the tree that the restore is about to
// keep (its missing PARAM children already added): the save writes that tree behind the
// declaration (one '<'), adding only the properties above, and JUCE escapes every '<'
// and every character outside ASCII in what it writes.
bool savesAChunkThatReloads (const juce::ValueTree& tree, const juce::StringArray& parameterIds)
{
    int tags = 1;
    return isWrittenWithinLimits (tree, 1, parameterIds, tags);
}
} // namespace

void TonvaleProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto state = apvts.copyState();
    state.setProperty ("editorWidth", editorWidth.load(), nullptr);

    // JUCE refreshes only the values it saw change, so a value text restored from a
    // chunk that the parameter clamped (layout "5.0" where the layout already was 2)
    // would be saved again as it came. Every child that names a parameter, a repeated
    // one too, gets the parameter's live value.
    for (auto child : state)
        if (auto* parameter = apvts.getParameter (child.getProperty ("id").toString()))
            child.setProperty ("value", parameter->convertFrom0to1 (parameter->getValue()), nullptr);

    if (auto xml = state.createXml())
    {
        destData.reset();
        copyXmlToBinary (*xml, destData);
    }
}

void TonvaleProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return;

    const auto* bytes = static_cast<const char*> (data);

    if (std::memcmp (bytes, "VC2!", 4) != 0)
        return;

    const auto length = (int) juce::ByteOrder::littleEndianInt (bytes + 4);
    if (length <= 0)
        return;

    // The text ends at the length field, the end of the data or a zero byte, whichever
    // comes first. Decoding a terminated copy means a multi-byte sequence cut off at the
    // end of the host's data can never make the UTF-8 decoder read past it.
    const auto available = (size_t) std::min (sizeInBytes - 8, length);
    const auto* start = bytes + 8;
    const auto textLength = (size_t) (std::find (start, start + available, '\0') - start);
    const std::string terminated (start, textLength);

    if (! isWellFormedUtf8 (terminated) || isBeyondTheXmlReader (terminated) || mentionsBinaryAttributes (terminated))
        return;

    const auto text = juce::String::fromUTF8 (terminated.c_str(), (int) terminated.size());

    // JUCE's parser closes an element at any "</", so a text cut short inside the root's
    // closing tag would still parse. A complete document ends with '>'.
    if (! text.trimEnd().endsWithChar ('>'))
        return;

    const auto xml = juce::parseXML (text);

    if (xml == nullptr || ! xml->hasTagName (apvts.state.getType()) || isNestedTooDeep (*xml))
        return;

    auto tree = juce::ValueTree::fromXml (*xml);

    // A parameter the chunk does not mention keeps its current value. JUCE 7 would reset
    // it to its default while adding the missing child, so add the child ourselves, in
    // JUCE's identifier order, holding the tree's own copy of the live value (replaceState
    // then finds nothing to change).
    juce::StringArray ids;
    for (auto* parameter : getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            ids.add (ranged->getParameterID());

    ids.sort (false);

    for (const auto& id : ids)
    {
        if (! tree.getChildWithProperty ("id", id).isValid())
        {
            juce::ValueTree child ("PARAM");
            child.setProperty ("id", id, nullptr);
            child.setProperty ("value", apvts.getRawParameterValue (id)->load(), nullptr);
            tree.appendChild (child, nullptr);
        }
    }

    if (! savesAChunkThatReloads (tree, ids))
        return;

    editorWidth.exchange (xml->hasAttribute ("editorWidth") ? readSaturatedInt (xml->getStringAttribute ("editorWidth"))
                                                            : editorWidth.load());

    apvts.replaceState (tree);
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TonvaleProcessor();
}
