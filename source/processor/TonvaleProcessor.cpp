#include "TonvaleProcessor.h"

#include "KeyMapping.h"
#include "MidiBufferAppend.h"
#include "ParameterLayout.h"
#include "StateChunkGuards.h"
#include "TonvaleEditor.h"

#include <algorithm>
#include <cstring>
#include <limits>

juce::AudioProcessor::BusesProperties TonvaleProcessor::makeBusesProperties()
{
    return BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

TonvaleProcessor::TonvaleProcessor()
    : juce::AudioProcessor (makeBusesProperties()),
      apvts (*this, nullptr, juce::Identifier ("Tonvale"), createParameterLayout()),
      rootParam (dynamic_cast<juce::AudioParameterChoice*> (apvts.getParameter (ParameterIds::root))),
      scaleParam (dynamic_cast<juce::AudioParameterChoice*> (apvts.getParameter (ParameterIds::scale))),
      layoutParam (dynamic_cast<juce::AudioParameterChoice*> (apvts.getParameter (ParameterIds::layout))),
      octaveParam (dynamic_cast<juce::AudioParameterInt*> (apvts.getParameter (ParameterIds::octave)))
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
// A host can send NaN as a normalised value. JUCE stores what roundToInt makes of it, a
// huge number chosen by the NaN's payload, and reports it back to the host (and saves
// it) clamped into the range; the clamp here makes the plug-in play that same value.
int TonvaleProcessor::getRoot() const
{
    return juce::jlimit (0, rootParam->choices.size() - 1, rootParam->getIndex());
}

namespace
{
const Scale& scaleForChoice (int choice)
{
    const auto& scales = getScales();
    const int last = (int) scales.size() - 1;
    return scales[(size_t) juce::jlimit (0, last, choice)];
}

int layoutForChoice (int choice)
{
    return juce::jlimit (0, 2, choice);
}
} // namespace

const Scale& TonvaleProcessor::getScale() const
{
    return scaleForChoice (scaleParam->getIndex());
}

int TonvaleProcessor::getLayout() const
{
    return layoutForChoice (layoutParam->getIndex());
}

int TonvaleProcessor::getOctave() const
{
    const auto range = octaveParam->getRange();
    return juce::jlimit (range.getStart(), range.getEnd(), octaveParam->get());
}

//==============================================================================
namespace
{
// Storage reserved for each of the engine's buffers: 8,192 three-byte events (6 bytes
// of position and size plus 3 of message each, 73,728 bytes). The densest block the
// benchmark plays has 2,048 events; a block of 2,048 note-ons that all retrigger comes
// out as 6,144 events.
constexpr int reservedEventBytes = 8192 * (6 + 3);

// The messages the keyboard state acts on: note-on and note-off with their key and
// velocity bytes, key below 128, and all-notes-off. It reads three bytes of any
// message it is shown (a shorter one would leave it reading bytes that do not exist)
// and copies anything longer than 8 bytes to the heap.
bool keyboardActsOn (const juce::uint8* data, int size) noexcept
{
    if (size < 2)
        return false;

    const int type = data[0] & 0xf0;

    if (type == 0x80 || type == 0x90)
        return size >= 3 && data[1] < 128;

    return type == 0xb0 && data[1] == 123;
}
} // namespace

void TonvaleProcessor::prepareToPlay (double, int)
{
    for (int channel = 0; channel < 16; ++channel)
        resetChannel (channel);

    keyboardState.reset();

    // Not the audio thread yet: allocate here so that processBlock need not.
    outputEvents.ensureSize (reservedEventBytes);
    keyboardEvents.ensureSize (reservedEventBytes);
    spareEvents.ensureSize (reservedEventBytes);
}

void TonvaleProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    buffer.clear();

    outputEvents.clear();
    lastOutputPosition = std::numeric_limits<int>::min();

    // The keyboard state marks the host's keys for the editor, then adds the on-screen
    // keyboard's queued notes to the buffer it is given (each after every event at or
    // before its position, at 0 to numSamples - 1), and empties its queue: one call under
    // its lock per block. It reads three bytes of every message it is shown and copies
    // any longer than 8 bytes to the heap, so it is shown only the messages it acts on,
    // all at position 0 (it does not read positions): the notes it adds come after them,
    // in its order and at its positions.
    keyboardEvents.clear();
    int shown = 0;

    for (const auto event : midiMessages)
    {
        if (keyboardActsOn (event.data, event.numBytes))
        {
            // All notes off may come cut to two bytes; the value byte means nothing to it.
            const juce::uint8 message[] { event.data[0], event.data[1], event.numBytes >= 3 ? event.data[2] : juce::uint8 {} };
            appendMidiEvent (keyboardEvents, message, 3, 0);
            ++shown;
        }
    }

    keyboardState.processNextMidiBuffer (keyboardEvents, 0, std::max (1, buffer.getNumSamples()), true);

    auto queued = keyboardEvents.cbegin();
    for (int i = 0; i < shown; ++i)
        ++queued;

    // Merged as addEvent would have merged them into the host's buffer: a queued note goes
    // before the first host event later than it, so after every host event at its position.
    const auto mapQueuedNotesBefore = [&] (int position)
    {
        for (; queued != keyboardEvents.cend() && (*queued).samplePosition < position; ++queued)
            mapEvent ((*queued).data, (*queued).numBytes, (*queued).samplePosition);
    };

    for (const auto event : midiMessages)
    {
        mapQueuedNotesBefore (event.samplePosition);
        mapEvent (event.data, event.numBytes, event.samplePosition);
    }

    mapQueuedNotesBefore (std::numeric_limits<int>::max()); // the rest: they lie below numSamples

    handOutputTo (midiMessages);
}

void TonvaleProcessor::mapEvent (const juce::uint8* data, int size, int position)
{
    // Only a buffer written by hand holds an empty event; there is nothing to map or pass.
    if (size <= 0)
        return;

    const int status = data[0];
    const int type = status & 0xf0;
    const bool isChannelMessage = status >= 0x80 && status < 0xf0;
    const int channel = status & 0x0f;

    if (isChannelMessage && (type == 0x80 || type == 0x90 || type == 0xa0))
    {
        // A truncated or out-of-range note message names no key of our tables, and
        // passed on it would hand the host a note outside 0 to 127: drop it.
        if (size < 3 || data[1] > 127)
            return;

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
                addNoteMessage (0xa0 | channel, mapped, value & 0x7f, position);
        }
        return;
    }

    if (isChannelMessage && type == 0xb0 && size >= 2 && (data[1] == 123 || data[1] == 120))
        resetChannel (channel);

    addOutput (data, size, position);
}

int TonvaleProcessor::mappedNote (int key)
{
    // The parameters are read at every press, once each, so a change made during a block
    // applies from the next press; mapNote runs only for keys not yet mapped under the
    // values read. The scale and layout follow from their choices as in getScale and
    // getLayout.
    constexpr std::int16_t notWorkedOut = -2;
    const ParameterValues now { getRoot(), scaleParam->getIndex(), layoutParam->getIndex(), getOctave() };

    if (! mappingsValid || now.root != mappedWith.root || now.scaleChoice != mappedWith.scaleChoice
        || now.layoutChoice != mappedWith.layoutChoice || now.octave != mappedWith.octave)
    {
        mappedWith = now;
        mappingsValid = true;
        mappedNotes.fill (notWorkedOut);
    }

    auto& note = mappedNotes[(size_t) key];
    if (note == notWorkedOut)
        note = (std::int16_t) mapNote (key, now.root, scaleForChoice (now.scaleChoice), layoutForChoice (now.layoutChoice), now.octave);

    return note;
}

void TonvaleProcessor::pressKey (int channel, int key, std::uint8_t velocity, int samplePosition)
{
    releaseKey (channel, key, 0, samplePosition);

    const int out = mappedNote (key);
    if (out < 0)
        return;

    auto& count = noteRefCount[(size_t) channel][(size_t) out];

    // Retrigger rather than stack: another key of this channel already sounds the note.
    if (count > 0)
        addNoteMessage (0x80 | channel, out, 0, samplePosition);

    ++count;
    keyMap[(size_t) channel][(size_t) key] = out;

    addNoteMessage (0x90 | channel, out, velocity, samplePosition);
}

void TonvaleProcessor::releaseKey (int channel, int key, std::uint8_t velocity, int samplePosition)
{
    auto& mapped = keyMap[(size_t) channel][(size_t) key];
    if (mapped < 0)
        return;

    // The stored mapping is used, not recomputed, so parameter changes never strand a note.
    if (--noteRefCount[(size_t) channel][(size_t) mapped] == 0)
        addNoteMessage (0x80 | channel, mapped, velocity, samplePosition);

    mapped = -1;
}

void TonvaleProcessor::addNoteMessage (int status, int note, int value, int samplePosition)
{
    // The bytes juce::MidiMessage's noteOn, noteOff and aftertouchChange make: the value
    // byte goes no higher than 127.
    const juce::uint8 message[] { (juce::uint8) status, (juce::uint8) note, (juce::uint8) std::min (value, 127) };

    if (samplePosition < lastOutputPosition)
    {
        outputEvents.addEvent (message, 3, samplePosition);
        return;
    }

    appendMidiEvent (outputEvents, message, 3, samplePosition);
    lastOutputPosition = samplePosition;
}

void TonvaleProcessor::addOutput (const juce::uint8* data, int size, int samplePosition)
{
    // Events come out in the order they go in, so from a host buffer in position order
    // each belongs at the end of the output. One earlier than the last (a host buffer out
    // of order) is placed by addEvent, where it searches for its place.
    if (samplePosition < lastOutputPosition)
    {
        outputEvents.addEvent (data, size, samplePosition);
        return;
    }

    const int length = midiEventLength (data, size);
    if (length <= 0 || length > std::numeric_limits<juce::uint16>::max())
        return; // addEvent would store nothing either

    appendMidiEvent (outputEvents, data, length, samplePosition);
    lastOutputPosition = samplePosition;
}

void TonvaleProcessor::handOutputTo (juce::MidiBuffer& hostBuffer)
{
    // The output goes back in the host buffer's own storage when it surely fits there:
    // it is no longer than the input that storage held, or the storage is one that we
    // reserved and lent it before (a host keeps its buffer from block to block). Anything
    // else would have the host's storage grow here; then the host gets outputEvents'
    // reserved storage instead, and the spare takes its place.
    const int outputBytes = outputEvents.data.size();
    const auto hostStorage = reinterpret_cast<std::uintptr_t> (hostBuffer.data.getRawDataPointer());

    if (outputBytes <= hostBuffer.data.size() || (hostStorage != 0 && hostStorage == storageLentToHost))
    {
        hostBuffer.data.clearQuick();
        hostBuffer.data.addArray (outputEvents.data.getRawDataPointer(), outputBytes);
        return;
    }

    hostBuffer.swapWith (outputEvents);
    storageLentToHost = reinterpret_cast<std::uintptr_t> (hostBuffer.data.getRawDataPointer());
    outputEvents.swapWith (spareEvents);
}

void TonvaleProcessor::resetChannel (int channel)
{
    keyMap[(size_t) channel].fill (-1);
    noteRefCount[(size_t) channel].fill (0);
}

//==============================================================================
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
    namespace guards = StateChunkGuards;

    if (data == nullptr || sizeInBytes <= 8)
        return;

    const auto* bytes = static_cast<const char*> (data);

    if (std::memcmp (bytes, guards::magic.data(), guards::magic.size()) != 0)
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

    if (! guards::isSafeToParse (terminated))
        return;

    const auto text = juce::String::fromUTF8 (terminated.c_str(), (int) terminated.size());
    if (! guards::isCompleteDocument (text))
        return;

    const auto xml = juce::parseXML (text);

    if (xml == nullptr || ! xml->hasTagName (apvts.state.getType()) || guards::isNestedTooDeep (*xml))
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

    if (! guards::savesAChunkThatReloads (tree, ids))
        return;

    editorWidth.exchange (xml->hasAttribute ("editorWidth") ? guards::readSaturatedInt (xml->getStringAttribute ("editorWidth"))
                                                            : editorWidth.load());

    apvts.replaceState (tree);
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TonvaleProcessor();
}
