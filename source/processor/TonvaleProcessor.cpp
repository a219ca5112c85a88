#include "TonvaleProcessor.h"

#include "KeyMapping.h"
#include "ParameterLayout.h"
#include "StateChunkGuards.h"
#include "TonvaleEditor.h"

#include <algorithm>
#include <cstring>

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
    const auto range = octaveParam->getRange();
    return juce::jlimit (range.getStart(), range.getEnd(), octaveParam->get());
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
