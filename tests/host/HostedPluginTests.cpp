/*
 * Tests the built plug-in loaded as a VST3 host loads it: the description JUCE's scan reads, the
 * factory's class records read straight from the module, the parameter list and its identifiers,
 * buses, note remapping with silent audio, controllers, bypass, state carried into fresh
 * instances, and NaN parameter values. Most tests use the fixture's instance and its process
 * helper, which runs one block. A parameter change is followed by an empty block so it reaches the
 * processor before any notes are checked. Outputs are compared through notesOf, so only note
 * messages count.
 */
#include "HostedPlugin.h"
#include "MidiEvents.h"
#include "ParameterChanges.h"

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include <array>
#include <cstring>
#include <vector>

namespace
{
using test_common::Event;

/** Only the note messages: a host may add or drop other traffic around them. */
std::vector<Event> notesOf (const juce::MidiBuffer& buffer)
{
    std::vector<Event> notes;
    // (status & 0xe0) == 0x80 keeps statuses 0x80 to 0x9f, which are note-off and note-on on any
    // channel; aftertouch (0xa0) and short messages are left out.
    for (const auto& e : test_common::toEvents (buffer))
        if (e.bytes.size() == 3 && (e.bytes[0] & 0xe0) == 0x80)
            notes.push_back (e);
    return notes;
}

// Each pair is a message and its sample position within the block.
juce::MidiBuffer bufferOf (std::initializer_list<std::pair<juce::MidiMessage, int>> messages)
{
    juce::MidiBuffer buffer;
    for (const auto& m : messages)
        buffer.addEvent (m.first, m.second);
    return buffer;
}

// Compares against exact zero; process fills the buffer with 0.5 first, so any sample left
// untouched fails.
bool isSilent (const juce::AudioBuffer<float>& audio)
{
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            if (audio.getSample (ch, i) != 0.0f)
                return false;
    return true;
}

juce::String vst3ParameterNumber (const char* identifier)
{
    // A 31-times string hash over the bytes, wrapping in 32 bits, with the top bit cleared and
    // written as decimal text; for example "ab" gives 97 × 31 + 98 = 3105, so "3105".
    juce::uint32 h = 0;
    for (const char* c = identifier; *c != 0; ++c)
        h = 31 * h + (juce::uint8) *c;
    return juce::String (h & 0x7fffffffu);
}

/** Sets a hosted parameter to a plain index or integer of a range that starts at `start`. */
void setPlain (juce::AudioProcessorParameter& p, int value, int start, int end)
{
    // Maps the plain value linearly into 0 to 1; for example octave 2 in -3 to 3 gives 5 / 6, and
    // root 3 in 0 to 11 gives 3 / 11.
    p.setValueNotifyingHost ((float) (value - start) / (float) (end - start));
}

juce::String idOf (juce::AudioProcessorParameter* p)
{
    // Any other parameter type gives an empty string, which never equals an expected identifier.
    auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p);
    return hosted != nullptr ? hosted->getParameterID() : juce::String();
}

/** The VST3 component behind a hosted instance. */
Steinberg::Vst::IComponent* componentOf (juce::AudioPluginInstance& instance)
{
    // getExtensions calls visitVST3Client only for a VST3 instance; for any other format the
    // component stays nullptr.
    struct Visitor final : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        Steinberg::Vst::IComponent* component = nullptr;
    };

    Visitor visitor;
    instance.getExtensions (visitor);
    return visitor.component;
}

/** A class identifier as four 32-bit words. COM-compatible identifiers (Windows) store the
    first word and the two halves of the second little-endian. */
std::array<juce::uint32, 4> wordsOf (const Steinberg::TUID cid, bool comLayout)
{
    // read packs four bytes into one word, the first byte highest; in COM layout the stored bytes
    // 01 EF CD AB read back as 0xABCDEF01.
    const auto* b = reinterpret_cast<const juce::uint8*> (cid);
    auto read = [b] (int i0, int i1, int i2, int i3)
    { return ((juce::uint32) b[i0] << 24) | ((juce::uint32) b[i1] << 16) | ((juce::uint32) b[i2] << 8) | b[i3]; };

    if (comLayout)
        return { read (3, 2, 1, 0), read (5, 4, 7, 6), read (8, 9, 10, 11), read (12, 13, 14, 15) };

    return { read (0, 1, 2, 3), read (4, 5, 6, 7), read (8, 9, 10, 11), read (12, 13, 14, 15) };
}

juce::String toString (const Steinberg::Vst::String128 text)
{
    // String128 holds null-terminated UTF-16 code units.
    return juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (text)));
}
} // namespace

TEST (HostedPlugin, DescriptionNamesTheInstrument)
{
    const auto& d = HostedPlugin::description();
    ASSERT_FALSE (d.name.isEmpty()) << "no plug-in found in " << HostedPlugin::bundle().getFullPathName();

    EXPECT_EQ (d.name, "Tonvale");
    EXPECT_EQ (d.descriptiveName, "Tonvale");
    EXPECT_EQ (d.manufacturerName, "quarnith");
    EXPECT_EQ (d.version, TONVALE_VERSION);
    EXPECT_EQ (d.category, "Instrument|Tools");
    EXPECT_TRUE (d.isInstrument);
    EXPECT_EQ (d.pluginFormatName, "VST3");
    // An instrument with no audio input and a stereo output.
    EXPECT_EQ (d.numInputChannels, 0);
    EXPECT_EQ (d.numOutputChannels, 2);
}

TEST (HostedPlugin, FactoryDeclaresComponentAndController)
{
    const auto binary = HostedPlugin::moduleBinary();
    // moduleBinary is invalid on platforms other than Windows and Linux, so the test is skipped
    // there.
    if (! binary.existsAsFile())
        GTEST_SKIP() << "no module binary known for this platform";

    // Loading the description first lets the VST3 format run the module's entry point.
    ASSERT_FALSE (HostedPlugin::description().name.isEmpty());

    // The module is opened directly so that the factory is read through the VST3 interfaces rather
    // than through JUCE's host.
    juce::DynamicLibrary module;
    ASSERT_TRUE (module.open (binary.getFullPathName()));
    using GetFactory = Steinberg::IPluginFactory*(PLUGIN_API*) ();
    auto getFactory = reinterpret_cast<GetFactory> (module.getFunction ("GetPluginFactory"));
    ASSERT_NE (getFactory, nullptr);

    auto* factory = getFactory();
    ASSERT_NE (factory, nullptr);

    Steinberg::PFactoryInfo info;
    ASSERT_EQ (factory->getFactoryInfo (&info), Steinberg::kResultOk);
    EXPECT_STREQ (info.vendor, "quarnith");
    // The flags must be exactly kUnicode, with no other bit set.
    EXPECT_EQ (info.flags, (Steinberg::int32) Steinberg::PFactoryInfo::kUnicode);

    Steinberg::IPluginFactory2* factory2 = nullptr;
    // IPluginFactory2 is needed for getClassInfo2, which adds the subcategories, vendor and
    // version to each class record.
    ASSERT_EQ (factory->queryInterface (Steinberg::IPluginFactory2_iid, (void**) &factory2), Steinberg::kResultOk);

    struct Expected
    {
        const char* category;
        juce::uint32 first, second;
    };

    const Expected classes[] {
        { "Audio Module Class", 0xABCDEF01, 0x9182FAEB },
        { "Component Controller Class", 0xABCDEF01, 0x1234ABCD },
    };

    // Counts the class records whose category is one of the two expected ones.
    int found = 0;
    for (Steinberg::int32 i = 0; i < factory2->countClasses(); ++i)
    {
        Steinberg::PClassInfo2 c;
        ASSERT_EQ (factory2->getClassInfo2 (i, &c), Steinberg::kResultOk);

        for (const auto& e : classes)
        {
            if (std::strcmp (c.category, e.category) != 0)
                continue;

            ++found;
            SCOPED_TRACE (e.category);
            EXPECT_STREQ (c.name, "Tonvale");
            EXPECT_STREQ (c.vendor, "quarnith");
            EXPECT_STREQ (c.version, TONVALE_VERSION);
            EXPECT_STREQ (c.subCategories, "Instrument|Tools");
            EXPECT_EQ (c.cardinality, (Steinberg::int32) Steinberg::PClassInfo::kManyInstances);
            EXPECT_EQ (c.classFlags, (Steinberg::uint32) Steinberg::Vst::kSimpleModeSupported);

            // The class identifier: two fixed words, then the manufacturer and plug-in codes.
            const std::array<juce::uint32, 4> expectedWords { e.first, e.second, 0x51727468 /* Qrth */, 0x54766c65 /* Tvle */ };
            // Either byte order is accepted, so the same expectation holds for COM-compatible and
            // plain identifiers.
            EXPECT_TRUE (wordsOf (c.cid, false) == expectedWords || wordsOf (c.cid, true) == expectedWords);
        }
    }

    EXPECT_EQ (found, 2);
    // queryInterface added a reference to factory2, so both pointers are released.
    factory2->release();
    factory->release();
}

TEST_F (HostedPluginTest, ParametersAsTheHostListsThem)
{
    const auto& parameters = plugin->getParameters();
    // 5 + 16 × 130 = 2085: the four named parameters and bypass, then 16 groups of 130 more that
    // must not be automatable.
    ASSERT_EQ (parameters.size(), 5 + 16 * 130);

    const char* names[] { "Root", "Scale", "Keys", "Octave", "Bypass" };
    const char* identifiers[] { "root", "scale", "layout", "octave" };

    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (parameters[i]->getName (100), names[i]);

    for (int i = 0; i < 4; ++i)
    {
        EXPECT_TRUE (parameters[i]->isAutomatable()) << names[i];
        // The "Keys" parameter is identified by "layout".
        EXPECT_EQ (idOf (parameters[i]), vst3ParameterNumber (identifiers[i])) << names[i];
    }

    EXPECT_EQ (plugin->getBypassParameter(), parameters[4]);
    // The bypass identifier is compared as the decimal text of 0x62797073, which is 1652125811.
    EXPECT_EQ (idOf (parameters[4]), juce::String (0x62797073u)); // 'byps'

    for (int i = 5; i < parameters.size(); ++i)
        EXPECT_FALSE (parameters[i]->isAutomatable()) << parameters[i]->getName (100);

    EXPECT_EQ (parameters[0]->getCurrentValueAsText(), "C");
    EXPECT_EQ (parameters[1]->getCurrentValueAsText(), "Minor");
    EXPECT_EQ (parameters[2]->getCurrentValueAsText(), "White keys");
    EXPECT_EQ (parameters[3]->getCurrentValueAsText(), "0");
    // 1.0 is the top of the octave range and is shown with a plus sign.
    EXPECT_EQ (parameters[3]->getText (1.0f, 100), "+3");
}

TEST_F (HostedPluginTest, BusesAndFixedAnswers)
{
    EXPECT_EQ (plugin->getBusCount (true), 0);
    ASSERT_EQ (plugin->getBusCount (false), 1);
    EXPECT_EQ (plugin->getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (plugin->getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE (plugin->acceptsMidi());
    EXPECT_TRUE (plugin->producesMidi());
    EXPECT_EQ (plugin->getLatencySamples(), 0);
    EXPECT_EQ (plugin->getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (plugin->hasEditor());

    // The MIDI event buses are not among JUCE's audio buses, so they are read from the VST3
    // component itself.
    auto* component = componentOf (*plugin);
    ASSERT_NE (component, nullptr);

    const struct
    {
        Steinberg::Vst::BusDirection direction;
        const char* name;
    } eventBuses[] { { Steinberg::Vst::kInput, "MIDI Input" }, { Steinberg::Vst::kOutput, "MIDI Output" } };

    for (const auto& bus : eventBuses)
    {
        ASSERT_EQ (component->getBusCount (Steinberg::Vst::kEvent, bus.direction), 1) << bus.name;
        Steinberg::Vst::BusInfo info {};
        ASSERT_EQ (component->getBusInfo (Steinberg::Vst::kEvent, bus.direction, 0, info), Steinberg::kResultOk);
        EXPECT_EQ (toString (info.name), bus.name);
        EXPECT_EQ (info.channelCount, 16) << bus.name;
        EXPECT_EQ (info.busType, Steinberg::Vst::kMain) << bus.name;
        // The kDefaultActive bit must be set in the flags.
        EXPECT_NE (info.flags & Steinberg::Vst::BusInfo::kDefaultActive, 0u) << bus.name;
    }
}

TEST_F (HostedPluginTest, NotesComeBackRemappedAndAudioSilent)
{
    juce::AudioBuffer<float> audio;
    const auto out = process (bufferOf ({ { juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100), 10 },
                                          { juce::MidiMessage::noteOn (2, 60, (juce::uint8) 90), 20 } }),
                              &audio);

    // Channel 1 key 64 comes back as note 63 and channel 2 key 60 as 60; the sample positions and
    // velocities are unchanged.
    EXPECT_EQ (notesOf (out), (std::vector<Event> { { 10, { 0x90, 63, 100 } }, { 20, { 0x91, 60, 90 } } }));
    EXPECT_TRUE (isSilent (audio));

    // The release ends the note stored at the press, even after the octave moved.
    setPlain (*plugin->getParameters()[3], 2, -3, 3);
    // An empty block, so the octave change reaches the processor before the release arrives.
    process ({});
    // Note 63 is what the press produced before the octave change; a new press of key 64 now gives
    // 87.
    EXPECT_EQ (notesOf (process (bufferOf ({ { juce::MidiMessage::noteOff (1, 64, (juce::uint8) 40), 300 } }))),
               (std::vector<Event> { { 300, { 0x80, 63, 40 } } }));
    EXPECT_EQ (notesOf (process (bufferOf ({ { juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100), 5 } }))),
               (std::vector<Event> { { 5, { 0x90, 87, 100 } } }));
}

TEST_F (HostedPluginTest, ControllersReachThePlugin)
{
    process (bufferOf ({ { juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100), 0 } }));

    // All notes off arrives through the emulated controller parameters and clears the
    // channel's memory: the later release ends nothing.
    process (bufferOf ({ { juce::MidiMessage::controllerEvent (1, 123, 0), 0 } }));
    // No note-off comes back, because the controller already cleared the note the release would
    // have ended.
    EXPECT_EQ (notesOf (process (bufferOf ({ { juce::MidiMessage::noteOff (1, 64, (juce::uint8) 0), 0 } }))), std::vector<Event> {});
}

TEST_F (HostedPluginTest, BypassPassesNotesUnmappedAndStaysSilent)
{
    auto* bypass = plugin->getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    bypass->setValueNotifyingHost (1.0f);
    // An empty block delivers the bypass change before notes are sent.
    process ({});

    juce::AudioBuffer<float> audio;
    const auto out = process (bufferOf ({ { juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100), 10 } }), &audio);
    // Key 64 passes through as 64, where the unbypassed test above gets 63.
    EXPECT_EQ (notesOf (out), (std::vector<Event> { { 10, { 0x90, 64, 100 } } }));
    EXPECT_TRUE (isSilent (audio));

    bypass->setValueNotifyingHost (0.0f);
    process ({});
    EXPECT_EQ (notesOf (process (bufferOf ({ { juce::MidiMessage::noteOn (1, 62, (juce::uint8) 100), 10 } }))),
               (std::vector<Event> { { 10, { 0x90, 62, 100 } } }));
}

TEST_F (HostedPluginTest, StateSavedThroughTheHostRestoresInAFreshInstance)
{
    auto& parameters = plugin->getParameters();
    // Normalised, these are root 3 / 11, scale 0, layout 1 and octave 2 / 6.
    setPlain (*parameters[0], 3, 0, 11); // Eb
    setPlain (*parameters[1], 0, 0, 13); // Major
    setPlain (*parameters[2], 2, 0, 2); // All keys
    setPlain (*parameters[3], -1, -3, 3);
    process ({}); // delivers the changes to the processor

    juce::MemoryBlock state;
    // The host wrapper's state, the same bytes a host would store in a project.
    plugin->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    auto fresh = HostedPlugin::createInstance (sampleRate, blockSize);
    ASSERT_NE (fresh, nullptr);
    fresh->setStateInformation (state.getData(), (int) state.getSize());
    // Prepared after the state is restored, as the fixture prepares its own instance.
    fresh->prepareToPlay (sampleRate, blockSize);

    const auto& restored = fresh->getParameters();
    EXPECT_EQ (restored[0]->getCurrentValueAsText(), "Eb");
    EXPECT_EQ (restored[1]->getCurrentValueAsText(), "Major");
    EXPECT_EQ (restored[2]->getCurrentValueAsText(), "All keys");
    EXPECT_EQ (restored[3]->getCurrentValueAsText(), "-1");

    // And the restored processor maps with them: all keys, key 61 is degree 1 of E-flat
    // major one octave down: 3 + 2 + 60 - 12.
    EXPECT_EQ (notesOf (process (*fresh, bufferOf ({ { juce::MidiMessage::noteOn (1, 61, (juce::uint8) 100), 0 } }))),
               (std::vector<Event> { { 0, { 0x90, 53, 100 } } }));
    fresh->releaseResources();
}

TEST_F (HostedPluginTest, ANaNFromTheHostPlaysALegalNoteAndSavesIt)
{
    // JUCE's wrapper hands a NaN to the parameter unchanged; what JUCE stores for it
    // depends on the payload, and the plug-in plays (and saves) that value clamped into
    // the range. Key 60 is degree 0 of the default Minor on the white keys.
    const struct
    {
        int parameter; // 0 root, 3 octave
        std::uint32_t bits;
        // For the octave cases, 96 and 24 are key 60 moved three octaves up or down (60 ± 36), the
        // two ends of the octave range.
        int noteForKey60;
    } cases[] {
        { 0, 0x7fc00001u, 59 },
        { 0, 0x7fc00002u, 59 },
        { 0, 0x7fc00004u, 60 },
        { 3, 0x7fc00001u, 96 },
        { 3, 0x7fc00002u, 96 },
        { 3, 0x7fc00004u, 24 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("parameter " + juce::String (c.parameter) + ", NaN 0x" + juce::String::toHexString ((juce::int64) c.bits));

        // A new instance for each case, so one NaN cannot carry over into the next case.
        auto instance = HostedPlugin::createInstance (sampleRate, blockSize);
        ASSERT_NE (instance, nullptr);
        instance->prepareToPlay (sampleRate, blockSize);

        // nanWithBits gives a float with exactly the bits in c.bits, handed to the parameter as
        // its normalised value.
        instance->getParameters()[c.parameter]->setValueNotifyingHost (test_common::nanWithBits (c.bits));
        // An empty block delivers the change before the key is pressed.
        process (*instance, {});

        const auto press = bufferOf ({ { juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0 } });
        EXPECT_EQ (notesOf (process (*instance, press)), (std::vector<Event> { { 0, { 0x90, (std::uint8_t) c.noteForKey60, 100 } } }));

        juce::MemoryBlock state;
        instance->getStateInformation (state);
        instance->releaseResources();

        auto fresh = HostedPlugin::createInstance (sampleRate, blockSize);
        ASSERT_NE (fresh, nullptr);
        fresh->setStateInformation (state.getData(), (int) state.getSize());
        fresh->prepareToPlay (sampleRate, blockSize);
        // The restored instance must play the same note, which shows the saved value is the
        // clamped one and not the NaN.
        EXPECT_EQ (notesOf (process (*fresh, press)), (std::vector<Event> { { 0, { 0x90, (std::uint8_t) c.noteForKey60, 100 } } }));
        fresh->releaseResources();
    }
}
