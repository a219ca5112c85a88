#include "KeyMapping.h"
#include "MidiTestHelpers.h"

#include <functional>

// Under the default parameters (root C, Minor, white keys, octave 0) key 64 plays 63,
// key 60 plays 60, key 62 plays 62, key 67 plays 67 and black keys play nothing.

TEST_F (EngineTest, WorkedSequence)
{
    struct Step
    {
        const char* what;
        std::function<void (TonvaleProcessor&)> before;
        std::vector<Event> in;
        std::vector<Event> expected;
    };

    // The octave change lands between the first note-on and the rest of that block's
    // events, so the block is split there; everything else is one event after another.
    const Step steps[] {
        { "press 64", nullptr, { noteOn (1, 64, 100, 10) }, { { 10, { 0x90, 0x3f, 0x64 } } } },
        { "press 76 after octave -1, release 64 then 76",
          [] (TonvaleProcessor& p)
          { *p.octaveParam = -1; },
          { noteOn (1, 76, 90, 200), noteOff (1, 64, 40, 300), noteOff (1, 76, 50, 400) },
          { { 200, { 0x80, 0x3f, 0x00 } }, { 200, { 0x90, 0x3f, 0x5a } }, { 400, { 0x80, 0x3f, 0x32 } } } },
        { "next block: press 60, all notes off, release 60",
          nullptr,
          { noteOn (1, 60, 100, 0), controller (1, 123, 0, 100), noteOff (1, 60, 64, 200) },
          { { 0, { 0x90, 0x30, 0x64 } }, { 100, { 0xb0, 0x7b, 0x00 } } } },
    };

    for (const auto& step : steps)
    {
        if (step.before)
            step.before (processor);

        EXPECT_EQ (process (step.in), step.expected) << step.what;
    }

    EXPECT_TRUE (memoryIsEmpty());
    EXPECT_FALSE (processor.keyboardState.isNoteOnForChannels (0xffff, 60));
}

TEST_F (EngineTest, SecondPressOfAHeldKeyRetriggersItsNote)
{
    EXPECT_EQ (process ({ noteOn (1, 64, 100, 5), noteOn (1, 64, 80, 20) }),
               (std::vector<Event> { noteOn (1, 63, 100, 5), noteOff (1, 63, 0, 20), noteOn (1, 63, 80, 20) }));
    EXPECT_EQ (refCount()[0][63], 1);
    EXPECT_EQ (keyMap()[0][64], 63);

    EXPECT_EQ (process ({ noteOff (1, 64, 9, 7) }), (std::vector<Event> { noteOff (1, 63, 9, 7) }));
    EXPECT_TRUE (memoryIsEmpty());
}

TEST_F (EngineTest, KeysSoundingOneNoteShareItUntilTheLastRelease)
{
    struct Case
    {
        int firstRelease, lastRelease;
    };

    for (const auto c : { Case { 64, 76 }, Case { 76, 64 } })
    {
        processor.prepareToPlay (48000.0, blockSize);
        *processor.octaveParam = 0;
        EXPECT_EQ (process ({ noteOn (1, 64, 100, 1) }), (std::vector<Event> { noteOn (1, 63, 100, 1) }));

        // Key 76 is degree 9: the Minor third one octave up, taken down again by the octave.
        *processor.octaveParam = -1;
        EXPECT_EQ (process ({ noteOn (1, 76, 90, 2) }), (std::vector<Event> { noteOff (1, 63, 0, 2), noteOn (1, 63, 90, 2) }));
        EXPECT_EQ (refCount()[0][63], 2);

        EXPECT_EQ (process ({ noteOff (1, c.firstRelease, 11, 3) }), std::vector<Event> {}) << c.firstRelease;
        EXPECT_EQ (refCount()[0][63], 1);
        EXPECT_EQ (process ({ noteOff (1, c.lastRelease, 22, 4) }), (std::vector<Event> { noteOff (1, 63, 22, 4) }))
            << c.lastRelease;
        EXPECT_TRUE (memoryIsEmpty());
    }
}

TEST_F (EngineTest, RepressAfterAParameterChangeEndsTheOldNoteAndRetriggersTheNew)
{
    // Key 76 sounds 75 and key 64 sounds 63; with the octave one lower key 76 maps to 63.
    EXPECT_EQ (process ({ noteOn (1, 76, 100, 0), noteOn (1, 64, 100, 0) }),
               (std::vector<Event> { noteOn (1, 75, 100, 0), noteOn (1, 63, 100, 0) }));

    *processor.octaveParam = -1;

    EXPECT_EQ (process ({ noteOn (1, 76, 70, 33) }),
               (std::vector<Event> { noteOff (1, 75, 0, 33), noteOff (1, 63, 0, 33), noteOn (1, 63, 70, 33) }));
    EXPECT_EQ (refCount()[0][75], 0);
    EXPECT_EQ (refCount()[0][63], 2);
    EXPECT_EQ (keyMap()[0][76], 63);
}

TEST_F (EngineTest, ChannelsKeepSeparateNoteMemory)
{
    EXPECT_EQ (process ({ noteOn (1, 64, 100, 0), noteOn (2, 64, 90, 1) }),
               (std::vector<Event> { noteOn (1, 63, 100, 0), noteOn (2, 63, 90, 1) }));

    // A second press on channel 2 retriggers only channel 2's note.
    EXPECT_EQ (process ({ noteOn (2, 64, 80, 5) }), (std::vector<Event> { noteOff (2, 63, 0, 5), noteOn (2, 63, 80, 5) }));

    EXPECT_EQ (process ({ noteOff (2, 64, 0, 6) }), (std::vector<Event> { noteOff (2, 63, 0, 6) }));
    EXPECT_EQ (refCount()[0][63], 1);
    EXPECT_EQ (keyMap()[0][64], 63);

    EXPECT_EQ (process ({ noteOn (16, 60, 1, 7), noteOff (1, 64, 3, 8) }),
               (std::vector<Event> { noteOn (16, 60, 1, 7), noteOff (1, 63, 3, 8) }));
    EXPECT_EQ (keyMap()[15][60], 60);
    EXPECT_EQ (refCount()[15][60], 1);
}

TEST_F (EngineTest, VelocityZeroNoteOnReleasesWithATrueNoteOff)
{
    process ({ noteOn (3, 64, 100, 0) });
    EXPECT_EQ (process ({ noteOn (3, 64, 0, 7) }), (std::vector<Event> { noteOff (3, 63, 0, 7) }));
    EXPECT_TRUE (memoryIsEmpty());
    EXPECT_FALSE (processor.keyboardState.isNoteOn (3, 64));
}

TEST_F (EngineTest, OutgoingVelocitiesKeepTheIncomingByte)
{
    // Velocity bytes above 127 cannot travel in MIDI; they leave as 127.
    EXPECT_EQ (process ({ noteOn (1, 60, 1, 0), noteOn (1, 62, 127, 1), noteOn (1, 64, 200, 2) }),
               (std::vector<Event> { noteOn (1, 60, 1, 0), noteOn (1, 62, 127, 1), noteOn (1, 63, 127, 2) }));
    EXPECT_EQ (process ({ noteOff (1, 60, 127, 0), noteOff (1, 62, 255, 1), noteOff (1, 64, 1, 2) }),
               (std::vector<Event> { noteOff (1, 60, 127, 0), noteOff (1, 62, 127, 1), noteOff (1, 63, 1, 2) }));
}

TEST_F (EngineTest, ReleaseEndsTheNoteStoredAtThePress)
{
    struct Case
    {
        const char* change;
        std::function<void (TonvaleProcessor&)> apply;
    };

    const Case cases[] {
        { "root", [] (TonvaleProcessor& p)
          { *p.rootParam = 5; } },
        { "scale", [] (TonvaleProcessor& p)
          { *p.scaleParam = 0; } },
        { "layout", [] (TonvaleProcessor& p)
          { *p.layoutParam = 2; } },
        { "octave", [] (TonvaleProcessor& p)
          { *p.octaveParam = 3; } },
        { "all four", [] (TonvaleProcessor& p)
          {
              *p.rootParam = 11;
              *p.scaleParam = 13;
              *p.layoutParam = 1;
              *p.octaveParam = -3;
          } },
    };

    for (const auto& c : cases)
    {
        *processor.rootParam = 0;
        *processor.scaleParam = 1;
        *processor.layoutParam = 0;
        *processor.octaveParam = 0;
        processor.prepareToPlay (48000.0, blockSize);

        EXPECT_EQ (process ({ noteOn (1, 64, 100, 0) }), (std::vector<Event> { noteOn (1, 63, 100, 0) })) << c.change;

        c.apply (processor);
        EXPECT_EQ (process ({ noteOff (1, 64, 33, 9) }), (std::vector<Event> { noteOff (1, 63, 33, 9) })) << c.change;

        // The next press reads the new values.
        const int now = mapNote (64, processor.getRoot(), processor.getScale(), processor.getLayout(), processor.getOctave());
        const auto expected = now < 0 ? std::vector<Event> {} : std::vector<Event> { noteOn (1, now, 100, 0) };
        EXPECT_EQ (process ({ noteOn (1, 64, 100, 0) }), expected) << c.change;
        EXPECT_NE (now, 63) << c.change;
    }
}

TEST_F (EngineTest, KeysThatPlayNothingAreDroppedWithTheirReleaseAndAftertouch)
{
    // 61 is a black key under the white-keys layout; 127 would sound above note 127 three octaves up.
    *processor.octaveParam = 3;
    EXPECT_EQ (process ({ noteOn (1, 61, 100, 0), noteOn (1, 127, 100, 1), polyAftertouch (1, 61, 50, 2), polyAftertouch (1, 127, 50, 3), noteOff (1, 61, 0, 4), noteOff (1, 127, 0, 5) }),
               std::vector<Event> {});
    EXPECT_TRUE (memoryIsEmpty());

    // A held key pressed again where it now plays nothing ends its old note and stays unmapped.
    *processor.octaveParam = 0;
    process ({ noteOn (1, 64, 100, 0) });
    *processor.octaveParam = 3;
    *processor.layoutParam = 1;
    EXPECT_EQ (process ({ noteOn (1, 64, 100, 8) }), (std::vector<Event> { noteOff (1, 63, 0, 8) }));
    EXPECT_TRUE (memoryIsEmpty());
    EXPECT_EQ (process ({ noteOff (1, 64, 0, 9) }), std::vector<Event> {});
}

TEST_F (EngineTest, AllNotesOffAndAllSoundOffForgetTheirChannel)
{
    for (const int number : { 120, 123 })
    {
        processor.prepareToPlay (48000.0, blockSize);
        process ({ noteOn (1, 64, 100, 0), noteOn (1, 67, 100, 0), noteOn (2, 64, 100, 0) });

        // Whatever the value byte, the controller passes unchanged and no note-off is generated.
        EXPECT_EQ (process ({ controller (1, number, 127, 100) }), (std::vector<Event> { controller (1, number, 127, 100) }))
            << number;

        for (int n = 0; n < 128; ++n)
        {
            EXPECT_EQ (keyMap()[0][(size_t) n], -1) << number;
            EXPECT_EQ (refCount()[0][(size_t) n], 0) << number;
        }
        EXPECT_EQ (keyMap()[1][64], 63) << number;

        // All sound off leaves the keyboard display alone; all notes off releases its channel there.
        EXPECT_EQ (processor.keyboardState.isNoteOn (1, 64), number == 120);
        EXPECT_EQ (processor.keyboardState.isNoteOn (1, 67), number == 120);
        EXPECT_TRUE (processor.keyboardState.isNoteOn (2, 64));

        EXPECT_EQ (process ({ noteOff (1, 64, 0, 0), noteOff (1, 67, 0, 1), noteOff (2, 64, 5, 2) }),
                   (std::vector<Event> { noteOff (2, 63, 5, 2) }))
            << number;
    }
}

TEST_F (EngineTest, NeighbouringControllersDoNotForget)
{
    for (const int number : { 119, 121, 122, 124, 127 })
    {
        processor.prepareToPlay (48000.0, blockSize);
        process ({ noteOn (1, 64, 100, 0) });
        EXPECT_EQ (process ({ controller (1, number, 0, 3), noteOff (1, 64, 0, 4) }),
                   (std::vector<Event> { controller (1, number, 0, 3), noteOff (1, 63, 0, 4) }))
            << number;
    }
}

TEST_F (EngineTest, PolyAftertouchFollowsTheHeldKeysNote)
{
    process ({ noteOn (4, 64, 100, 0) });

    EXPECT_EQ (process ({ polyAftertouch (4, 64, 77, 30),
                          polyAftertouch (4, 62, 10, 31), // never pressed
                          polyAftertouch (4, 61, 10, 32), // plays nothing
                          polyAftertouch (5, 64, 10, 33), // another channel
                          polyAftertouch (4, 64, 200, 34) }), // pressure keeps seven bits
               (std::vector<Event> { polyAftertouch (4, 63, 77, 30), polyAftertouch (4, 63, 200 & 0x7f, 34) }));

    process ({ noteOff (4, 64, 0, 0) });
    EXPECT_EQ (process ({ polyAftertouch (4, 64, 77, 1) }), std::vector<Event> {});
}

TEST_F (EngineTest, OtherMessagesPassThroughByteForByteInOrder)
{
    const std::vector<std::uint8_t> sysex { 0xf0, 0x7e, 0x7f, 0x09, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0xf7 };

    const std::vector<Event> in {
        { 0, { 0xe0, 0x00, 0x40 } }, // pitch bend
        { 0, { 0xc3, 0x05 } }, // program change
        noteOn (1, 64, 100, 3),
        { 3, { 0xd0, 0x40 } }, // channel pressure
        controller (1, 7, 100, 3),
        { 10, sysex },
        { 10, { 0xf8 } }, // clock
        { 100, { 0xf2, 0x10, 0x20 } }, // song position
        controller (16, 121, 0, 200),
        { 200, { 0xff, 0x2f, 0x00 } }, // meta event, as JUCE stores it
        noteOff (1, 64, 0, 511),
        { 511, { 0xfe } }, // active sensing
    };

    auto expected = in;
    expected[2] = noteOn (1, 63, 100, 3);
    expected[10] = noteOff (1, 63, 0, 511);

    EXPECT_EQ (process (in), expected);
}

TEST_F (EngineTest, NoteMessagesThatNameNoKeyAreDropped)
{
    process ({ noteOn (1, 64, 100, 0) });

    // Key bytes of 128 and above (192 would alias key 64 if masked), and messages too short
    // to carry a key and velocity.
    const std::vector<Event> odd {
        { 1, { 0x80, 0xc0, 0x40 } },
        { 2, { 0x90, 0xc0, 0x40 } },
        { 3, { 0xa0, 0xc0, 0x10 } },
        { 4, { 0x90, 0x80, 0x00 } },
        { 5, { 0x90, 0x40 } },
        { 6, { 0x80, 0x40 } },
        { 7, { 0xa0, 0x40 } },
        { 8, { 0x90 } },
    };

    // Passed on, they would hand the host a note outside 0 to 127 or a cut-off message.
    EXPECT_EQ (process (odd), std::vector<Event> {});

    // Nor does the keyboard display act on them (JUCE's would read their missing bytes):
    // key 64 still sounds, so it is still shown held, and no other key is.
    for (int n = 0; n < 128; ++n)
        EXPECT_EQ (processor.keyboardState.isNoteOnForChannels (0xffff, n), n == 64) << n;

    for (int ch = 0; ch < 16; ++ch)
        for (int n = 0; n < 128; ++n)
        {
            const bool held = ch == 0 && n == 64;
            EXPECT_EQ (keyMap()[(size_t) ch][(size_t) n], held ? 63 : -1) << ch << " " << n;
            EXPECT_EQ (refCount()[(size_t) ch][(size_t) n], ch == 0 && n == 63 ? 1 : 0) << ch << " " << n;
        }

    EXPECT_EQ (process ({ noteOff (1, 64, 0, 9) }), (std::vector<Event> { noteOff (1, 63, 0, 9) }));
}

TEST_F (EngineTest, OnScreenNoteLandsAtTheBlockStartAfterHostEventsThere)
{
    processor.keyboardState.noteOn (1, 64, 0.8f);
    EXPECT_EQ (process ({ controller (1, 7, 1, 0), controller (1, 7, 2, 9) }),
               (std::vector<Event> { controller (1, 7, 1, 0), noteOn (1, 63, 102, 0), controller (1, 7, 2, 9) }));
    EXPECT_EQ (keyMap()[0][64], 63);

    // Nothing is queued twice.
    EXPECT_EQ (process ({}), std::vector<Event> {});

    processor.keyboardState.noteOff (1, 64, 0.8f);
    EXPECT_EQ (process ({}), (std::vector<Event> { noteOff (1, 63, 0, 0) }));
    EXPECT_TRUE (memoryIsEmpty());
}

TEST_F (EngineTest, OnScreenAndHostNotesOfOneKeyShareItsMapping)
{
    process ({ noteOn (1, 64, 100, 50) });
    *processor.octaveParam = 1;

    processor.keyboardState.noteOn (1, 64, 0.8f);
    EXPECT_EQ (process ({}), (std::vector<Event> { noteOff (1, 63, 0, 0), noteOn (1, 75, 102, 0) }));
    EXPECT_EQ (refCount()[0][63], 0);
    EXPECT_EQ (refCount()[0][75], 1);

    EXPECT_EQ (process ({ noteOff (1, 64, 20, 3) }), (std::vector<Event> { noteOff (1, 75, 20, 3) }));
}

namespace
{
// Calls `queue` once the millisecond counter reads `stamp`; true when the call also
// finished within that millisecond, so the keyboard state stamped its note with it.
bool queueAtStamp (juce::uint32 stamp, const std::function<void()>& queue)
{
    while (juce::Time::getMillisecondCounter() + 2 < stamp)
        juce::Thread::sleep (1);
    while (juce::Time::getMillisecondCounter() < stamp)
    {
    }

    const auto before = juce::Time::getMillisecondCounter();
    queue();
    return before == stamp && juce::Time::getMillisecondCounter() == stamp;
}
} // namespace

TEST_F (EngineTest, QueuedNotesAreSpreadOverTheBlockByTheirTimeStamps)
{
    auto& keys = processor.keyboardState;
    bool exact = false;

    for (int attempt = 0; attempt < 10 && ! exact; ++attempt)
    {
        keys.reset();
        const auto t0 = juce::Time::getMillisecondCounter() + 5;
        exact = queueAtStamp (t0, [&]
                              { keys.noteOn (1, 60, 0.8f); })
                && queueAtStamp (t0 + 100, [&]
                                 { keys.noteOn (1, 62, 0.8f); })
                && queueAtStamp (t0 + 300, [&]
                                 { keys.noteOff (1, 60, 0.0f); });
    }
    ASSERT_TRUE (exact) << "could not queue the notes at known milliseconds";

    // Stamps 0, 100 and 300 ms after the first over 512 samples: 512 / 301 samples per ms.
    EXPECT_EQ (process ({ controller (1, 1, 0, 170), controller (1, 1, 1, 510) }),
               (std::vector<Event> { noteOn (1, 60, 102, 0), controller (1, 1, 0, 170), noteOn (1, 62, 102, 170), controller (1, 1, 1, 510), noteOff (1, 60, 0, 510) }));
}

TEST_F (EngineTest, ZeroSampleBlockStillMapsAndMergesAtPositionZero)
{
    processor.keyboardState.noteOn (1, 60, 0.8f);
    juce::Thread::sleep (20);
    processor.keyboardState.noteOn (1, 62, 0.8f);

    EXPECT_EQ (process ({ noteOn (2, 64, 100, 0) }, 0),
               (std::vector<Event> { noteOn (2, 63, 100, 0), noteOn (1, 60, 102, 0), noteOn (1, 62, 102, 0) }));
    EXPECT_EQ (process ({}, 0), std::vector<Event> {});
}

TEST_F (EngineTest, PrepareToPlayForgetsEverythingWithoutSendingNotes)
{
    process ({ noteOn (1, 64, 100, 0), noteOn (5, 60, 100, 0), noteOn (16, 67, 100, 0) });
    processor.keyboardState.noteOn (1, 72, 0.8f);

    processor.prepareToPlay (44100.0, 128);

    EXPECT_TRUE (memoryIsEmpty());
    for (int n = 0; n < 128; ++n)
        EXPECT_FALSE (processor.keyboardState.isNoteOnForChannels (0xffff, n)) << n;

    // The queued on-screen note is gone, and releases of keys held before find nothing.
    EXPECT_EQ (process ({}), std::vector<Event> {});
    EXPECT_EQ (process ({ noteOff (1, 64, 0, 0), noteOff (5, 60, 0, 1), noteOff (16, 67, 0, 2) }), std::vector<Event> {});
}

TEST_F (EngineTest, AudioIsAlwaysSilent)
{
    for (const auto& in : { std::vector<Event> {}, std::vector<Event> { noteOn (1, 64, 100, 0), controller (1, 7, 3, 9) } })
    {
        juce::AudioBuffer<float> audio (2, blockSize);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                audio.setSample (ch, i, 0.25f + (float) i);

        auto midi = toBuffer (in);
        processor.processBlock (audio, midi);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_EQ (audio.getSample (ch, i), 0.0f) << ch << " " << i;

        EXPECT_EQ (midi.getNumEvents(), (int) in.size());
    }
}

TEST_F (EngineTest, BypassedBlocksPassMidiAndLeaveTheNoteMemoryAlone)
{
    process ({ noteOn (1, 64, 100, 0) });

    juce::AudioBuffer<float> audio (2, blockSize);
    audio.clear();
    audio.setSample (1, 7, 1.0f);
    const std::vector<Event> in { noteOff (1, 64, 0, 2), noteOn (1, 62, 90, 3) };
    auto midi = toBuffer (in);

    processor.processBlockBypassed (audio, midi);

    EXPECT_EQ (toEvents (midi), in);
    EXPECT_EQ (audio.getSample (1, 7), 0.0f);
    EXPECT_EQ (keyMap()[0][64], 63);
    EXPECT_EQ (keyMap()[0][62], -1);
    EXPECT_TRUE (processor.keyboardState.isNoteOn (1, 64));

    // The key released during bypass still sounds 63, so its next press ends that first.
    EXPECT_EQ (process ({ noteOn (1, 64, 70, 4) }), (std::vector<Event> { noteOff (1, 63, 0, 4), noteOn (1, 63, 70, 4) }));
}
