/*
 * Runs the engine on a seeded random stream of MIDI, parameter changes and on-screen key toggles,
 * and after every block checks its note memory against an OutputLedger built only from what it
 * sent. The ledger counts open notes from the output alone, so the two agree only if every
 * sounding note is held by some key. The test ends by releasing every key of every channel and
 * requires that all counts return to zero.
 */
#include "MidiTestHelpers.h"
#include "ParameterChanges.h"

#include <random>

namespace
{
/** Tracks the engine's output: which (channel, note) pairs have a note-on not yet ended. */
struct OutputLedger
{
    // Open note-ons per channel (the status byte's low nibble, 0 to 15) and note. Counts still
    // move when a fault is logged, so one wrong message can lead to later faults.
    int open[16][128] {};
    std::vector<std::string> faults;

    // Counts carry across calls, so every block's output must be fed here in order.
    void take (const std::vector<Event>& events)
    {
        for (const auto& e : events)
        {
            const int status = e.bytes[0];
            const int ch = status & 0x0f;
            const int type = status & 0xf0;

            // System messages and messages too short to name a key are not tracked.
            if (status >= 0xf0 || e.bytes.size() < 2)
                continue;

            // Controllers 120 and 123 close every note of the channel at once.
            if (type == 0xb0 && (e.bytes[1] == 120 || e.bytes[1] == 123))
            {
                // The engine forgets the channel without ending its notes; so does the ledger.
                for (auto& n : open[ch])
                    n = 0;
                continue;
            }

            if (type != 0x80 && type != 0x90 && type != 0xa0)
                continue;

            const int note = e.bytes[1];
            if (note > 127)
            {
                faults.push_back ("note out of range");
                continue;
            }

            // A velocity-0 note-on is logged as a fault and does not open the note, because the
            // first matching branch ends the chain.
            if (type == 0x90 && e.bytes[2] == 0)
                faults.push_back ("note-on with velocity 0 sent");
            else if (type == 0x90 && open[ch][note]++ != 0)
                faults.push_back ("note-on while the note still sounds, ch " + std::to_string (ch) + " note " + std::to_string (note));
            else if (type == 0x80 && open[ch][note]-- != 1)
                faults.push_back ("note-off for a silent note, ch " + std::to_string (ch) + " note " + std::to_string (note));
            else if (type == 0xa0 && open[ch][note] != 1)
                faults.push_back ("aftertouch for a silent note");
        }
    }
};
} // namespace

TEST_F (EngineTest, RandomStreamKeepsTheNoteMemoryConsistent)
{
    std::mt19937 random (20240611u);
    auto pick = [&random] (int lo, int hi)
    { return std::uniform_int_distribution<int> (lo, hi) (random); };

    OutputLedger ledger;

    // An ASSERT here returns only from the lambda; the caller checks HasFatalFailure to stop the
    // loop.
    auto checkMemory = [this, &ledger] (int block)
    {
        ASSERT_EQ (TonvaleProcessorTestAccess::checkNoteMemory (processor), "") << "block " << block;

        // With the counts right, the output sounds a note exactly while some key holds it.
        for (int ch = 0; ch < 16; ++ch)
            for (int n = 0; n < 128; ++n)
                ASSERT_EQ (ledger.open[ch][n], refCount()[(size_t) ch][(size_t) n] > 0 ? 1 : 0)
                    << "block " << block << " ch " << ch << " note " << n;

        // The message is streamed only on failure, so front() is never read from an empty list.
        ASSERT_TRUE (ledger.faults.empty()) << "block " << block << ": " << ledger.faults.front();
    };

    // The on-screen keys this test holds, toggled with XOR, so the final release knows which to
    // let go.
    int onScreenHeld[128] {};

    for (int block = 0; block < 3000; ++block)
    {
        // Parameter changes between blocks, as the editor or automation makes them.
        if (pick (0, 3) == 0)
            test_common::changeOneParameter (processor, pick);

        if (pick (0, 9) == 0)
        {
            const int key = pick (40, 90);
            if (onScreenHeld[key] == 0)
                processor.keyboardState.noteOn (1, key, 0.8f);
            else
                processor.keyboardState.noteOff (1, key, 0.0f);
            onScreenHeld[key] ^= 1;
        }

        std::vector<Event> in;
        const int count = pick (0, 24);
        for (int i = 0; i < count; ++i)
        {
            // Few channels and a narrow key range so keys collide, retrigger and share notes.
            const int ch = pick (1, 3);
            const int key = pick (36, 96);
            const int pos = pick (0, blockSize - 1);
            const int kind = pick (0, 99);

            if (kind < 40)
                in.push_back (noteOn (ch, key, pick (1, 127), pos));
            else if (kind < 70)
                in.push_back (noteOff (ch, key, pick (0, 127), pos));
            else if (kind < 78)
                in.push_back (noteOn (ch, key, 0, pos));
            else if (kind < 86)
                in.push_back (polyAftertouch (ch, key, pick (0, 127), pos));
            else if (kind < 88)
                in.push_back (controller (ch, pick (0, 1) == 0 ? 120 : 123, pick (0, 127), pos));
            else if (kind < 94)
                in.push_back (controller (ch, pick (0, 119), pick (0, 127), pos));
            else if (kind < 97)
                in.push_back ({ pos, { (std::uint8_t) (0xe0 + ch - 1), (std::uint8_t) pick (0, 127), (std::uint8_t) pick (0, 127) } });
            else
                in.push_back ({ pos, { 0xf0, 0x7d, (std::uint8_t) pick (0, 127), 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0xf7 } });
        }

        // One block in ten has zero samples, while event positions still range up to blockSize -
        // 1.
        const auto out = process (in, pick (0, 9) == 0 ? 0 : blockSize);
        ledger.take (out);
        checkMemory (block);
        if (HasFatalFailure())
            return;
    }

    // Release every key of every channel, the on-screen keys too: everything started has ended.
    for (int key = 0; key < 128; ++key)
        if (onScreenHeld[key] != 0)
            processor.keyboardState.noteOff (1, key, 0.0f);

    // 2048 note-offs at position 0, one per channel and key, whether or not the key is held.
    std::vector<Event> releases;
    for (int ch = 1; ch <= 16; ++ch)
        for (int key = 0; key < 128; ++key)
            releases.push_back (noteOff (ch, key, 0, 0));

    // The ledger must also take this output, or the zero check below would see notes still open.
    ledger.take (process (releases));
    checkMemory (-1);
    EXPECT_TRUE (memoryIsEmpty());

    for (int ch = 0; ch < 16; ++ch)
        for (int n = 0; n < 128; ++n)
            EXPECT_EQ (ledger.open[ch][n], 0) << "ch " << ch << " note " << n;
}
