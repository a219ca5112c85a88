/*
 * Tests the processor as an object: its starting state, how its accessors turn raw stored
 * parameter floats into root, scale, layout and octave values, that incoming note-ons go through
 * those same guards, and its fixed answers to host queries about name, buses and programs. Raw
 * floats are written straight into parameters through the test access helper, so the accessors'
 * rounding and clamping are what the assertions see. The EngineTest fixture supplies a prepared
 * processor and a process helper that runs one block and returns the MIDI it emits.
 */
#include "KeyMapping.h"
#include "MidiTestHelpers.h"
#include "ParameterIds.h"

using Access = TonvaleProcessorTestAccess;

TEST_F (EngineTest, FreshProcessorStartsAtTheDefaults)
{
    // A separate processor, not the fixture's prepared one, so only construction is being checked.
    TonvaleProcessor fresh;

    EXPECT_EQ (fresh.getRoot(), 0);
    // Compared by address: the accessor must hand back the entry inside the getScales table, index
    // 1, not a copy.
    EXPECT_EQ (&fresh.getScale(), &getScales()[1]);
    EXPECT_STREQ (fresh.getScale().name, "Minor");
    EXPECT_EQ (fresh.getLayout(), 0);
    EXPECT_EQ (fresh.getOctave(), 0);
    // The width stays 0 until something sets or restores it.
    EXPECT_EQ (fresh.editorWidth.load(), 0);
    EXPECT_TRUE (Access::outputEvents (fresh).isEmpty());

    for (int ch = 0; ch < 16; ++ch)
        for (int n = 0; n < 128; ++n)
        {
            // Every channel and key starts unmapped (-1) with a count of zero, the same empty
            // state memoryIsEmpty checks.
            EXPECT_EQ (Access::keyMap (fresh)[(size_t) ch][(size_t) n], -1);
            EXPECT_EQ (Access::noteRefCount (fresh)[(size_t) ch][(size_t) n], 0);
        }

    // 0xffff selects all sixteen channels, so no key may be held on any channel.
    for (int n = 0; n < 128; ++n)
        EXPECT_FALSE (fresh.keyboardState.isNoteOnForChannels (0xffff, n));

    EXPECT_EQ (fresh.rootParam, fresh.apvts.getParameter (ParameterIds::root));
    EXPECT_EQ (fresh.scaleParam, fresh.apvts.getParameter (ParameterIds::scale));
    EXPECT_EQ (fresh.layoutParam, fresh.apvts.getParameter (ParameterIds::layout));
    // The cast gives both sides one pointer type so they can be compared.
    EXPECT_EQ ((juce::AudioProcessorParameter*) fresh.octaveParam, fresh.apvts.getParameter (ParameterIds::octave));
}

TEST_F (EngineTest, AccessorsRoundHalfToEvenAndGuardTheTables)
{
    struct Case
    {
        float raw;
        int expected;
    };

    struct RootAndOctave
    {
        float raw;
        int root, octave;
    };

    // Root and octave are held inside their ranges, 0 to 11 and -3 to 3, after rounding;
    // the last two are what JUCE stores for a NaN from the host.
    for (const auto c : { RootAndOctave { 0.5f, 0, 0 }, RootAndOctave { 1.5f, 2, 2 }, RootAndOctave { 2.5f, 2, 2 }, RootAndOctave { -0.5f, 0, 0 }, RootAndOctave { -1.5f, 0, -2 }, RootAndOctave { 3.5f, 4, 3 }, RootAndOctave { -3.5f, 0, -3 }, RootAndOctave { 11.0f, 11, 3 }, RootAndOctave { 11.5f, 11, 3 }, RootAndOctave { 40.0f, 11, 3 }, RootAndOctave { -7.0f, 0, -3 }, RootAndOctave { 1073741824.0f, 11, 3 }, RootAndOctave { -2147483648.0f, 0, -3 } })
    {
        // Rounding is half to even before clamping: 0.5 gives 0, 1.5 and 2.5 give 2. Then root
        // clamps into 0..11 and octave into -3..3, so -1.5 becomes -2, which the root clamps to 0
        // while the octave keeps it, and 3.5 becomes 4, kept as a root but clamped to 3 as an
        // octave.
        Access::setRawValue (*processor.rootParam, c.raw);
        EXPECT_EQ (processor.getRoot(), c.root) << c.raw;
        Access::setRawValue (*processor.octaveParam, c.raw);
        EXPECT_EQ (processor.getOctave(), c.octave) << c.raw;
    }

    // Scale indices clamp into 0..13: 12.5 rounds to 12, 13.5 rounds to 14 and clamps to 13, and
    // any negative value gives entry 0.
    for (const auto c : { Case { -1.0f, 0 }, Case { -0.5f, 0 }, Case { 0.5f, 0 }, Case { 12.5f, 12 }, Case { 13.0f, 13 }, Case { 13.5f, 13 }, Case { 14.0f, 13 }, Case { 1000.0f, 13 } })
    {
        Access::setRawValue (*processor.scaleParam, c.raw);
        EXPECT_EQ (&processor.getScale(), &getScales()[(size_t) c.expected]) << c.raw;
    }

    // Layout clamps into 0..2: 1.5 and 2.5 both round to 2, while 3.0 and 99.0 clamp to 2.
    for (const auto c : { Case { -1.0f, 0 }, Case { 0.5f, 0 }, Case { 1.5f, 2 }, Case { 2.5f, 2 }, Case { 3.0f, 2 }, Case { 99.0f, 2 } })
    {
        Access::setRawValue (*processor.layoutParam, c.raw);
        EXPECT_EQ (processor.getLayout(), c.expected) << c.raw;
    }
}

TEST_F (EngineTest, NoteOnsReadTheParametersThroughTheSameGuards)
{
    struct Case
    {
        float rawRoot, rawScale, rawLayout, rawOctave;
        int root, scale, layout, octave;
    };

    // Each row pairs raw floats with the indices the guards should make of them; the second row,
    // for example, turns 2.5, 20, 7 and -1.5 into root 2, scale 13, layout 2 and octave -2.
    const Case cases[] {
        { 0.0f, 1.0f, 0.0f, 0.0f, 0, 1, 0, 0 },
        { 2.5f, 20.0f, 7.0f, -1.5f, 2, 13, 2, -2 },
        { 3.5f, -4.0f, -1.0f, 0.5f, 4, 0, 0, 0 },
        { -1.0f, 9.0f, 1.0f, 1.0f, 0, 9, 1, 1 },
        { 536870912.0f, 0.0f, 2.0f, -2147483648.0f, 11, 0, 2, -3 },
    };

    for (const auto& c : cases)
    {
        Access::setRawValue (*processor.rootParam, c.rawRoot);
        Access::setRawValue (*processor.scaleParam, c.rawScale);
        Access::setRawValue (*processor.layoutParam, c.rawLayout);
        Access::setRawValue (*processor.octaveParam, c.rawOctave);

        for (const int key : { 49, 60, 61, 66, 79 })
        {
            processor.prepareToPlay (48000.0, blockSize);
            // The expected output comes from mapNote with the guarded indices; a negative result
            // means the key is dropped and nothing comes out, otherwise one note-on on channel 1
            // at the mapped key with the same velocity and position.
            const int out = mapNote (key, c.root, getScales()[(size_t) c.scale], c.layout, c.octave);
            const auto expected = out < 0 ? std::vector<Event> {} : std::vector<Event> { noteOn (1, out, 100, 0) };
            EXPECT_EQ (process ({ noteOn (1, key, 100, 0) }), expected) << "raw root " << c.rawRoot << " key " << key;
        }
    }
}

TEST (TonvaleProcessor, AnswersTheHostsFixedQuestions)
{
    // A plain processor, unprepared, answering only fixed queries.
    TonvaleProcessor processor;

    EXPECT_EQ (processor.getName(), "Tonvale");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (processor.getLatencySamples(), 0);
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_TRUE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_FALSE (processor.supportsMPE());
    EXPECT_FALSE (processor.supportsDoublePrecisionProcessing());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getBypassParameter(), nullptr);

    EXPECT_EQ (processor.getBusCount (true), 0);
    // ASSERT so that getBus (false, 0) below is not dereferenced when there is no output bus.
    ASSERT_EQ (processor.getBusCount (false), 1);
    const auto* output = processor.getBus (false, 0);
    EXPECT_EQ (output->getName(), "Output");
    EXPECT_EQ (output->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE (output->isEnabledByDefault());
    // There are no inputs at all and one stereo output, so two output channels in total.
    EXPECT_EQ (processor.getTotalNumInputChannels(), 0);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
}

TEST (TonvaleProcessor, HasOneUnnamedProgramThatCannotChange)
{
    TonvaleProcessor processor;
    *processor.scaleParam = 4;

    // A non-default scale makes the saved state distinctive, so a program call that reset
    // parameters would show up as a changed chunk.
    juce::MemoryBlock before;
    processor.getStateInformation (before);

    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);

    // Indices -1 and 7 lie outside the single program; no call may rename it, switch away from 0,
    // or alter the saved state.
    for (const int index : { -1, 0, 1, 7 })
    {
        processor.setCurrentProgram (index);
        processor.changeProgramName (index, "Renamed");
        EXPECT_EQ (processor.getProgramName (index), juce::String()) << index;
        EXPECT_EQ (processor.getCurrentProgram(), 0) << index;
    }

    juce::MemoryBlock after;
    processor.getStateInformation (after);
    EXPECT_EQ (before, after);
}

TEST (TonvaleProcessor, CreatePluginFilterMakesAProcessor)
{
    // createPluginFilter returns a raw pointer the caller owns; unique_ptr deletes it at the end
    // of the test.
    std::unique_ptr<juce::AudioProcessor> made (createPluginFilter());
    ASSERT_NE (dynamic_cast<TonvaleProcessor*> (made.get()), nullptr);
    EXPECT_EQ (made->getParameters().size(), 4);
}
