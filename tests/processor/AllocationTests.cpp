// Its own executable: it replaces the global allocation functions with counting ones.

#include "MidiTestHelpers.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h> // memalign
#endif

namespace
{
// Only the thread that asked counts, so JUCE's own background threads cannot disturb a run.
thread_local bool countingOnThisThread = false;
std::atomic<long> allocationCount { 0 };

void noteAllocation() noexcept
{
    if (countingOnThisThread)
        ++allocationCount;
}

void* allocateOrThrow (std::size_t size)
{
    noteAllocation();
    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment) noexcept
{
    noteAllocation();
    const auto a = std::max ((std::size_t) alignment, sizeof (void*));
    return std::aligned_alloc (a, (size + a - 1) / a * a);
}

/** Counts the allocations made on this thread while it lives. */
struct CountAllocations
{
    CountAllocations()
    {
        allocationCount = 0;
        countingOnThisThread = true;
    }

    ~CountAllocations() { countingOnThisThread = false; }

    long count() const { return allocationCount.load(); }
};
} // namespace

void* operator new (std::size_t size) { return allocateOrThrow (size); }
void* operator new[] (std::size_t size) { return allocateOrThrow (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return std::malloc (size == 0 ? 1 : size);
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return std::malloc (size == 0 ? 1 : size);
}
void* operator new (std::size_t size, std::align_val_t a)
{
    if (auto* p = allocateAligned (size, a))
        return p;
    throw std::bad_alloc();
}
void* operator new[] (std::size_t size, std::align_val_t a)
{
    if (auto* p = allocateAligned (size, a))
        return p;
    throw std::bad_alloc();
}
void* operator new (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return allocateAligned (size, a); }

#if ! defined(__cpp_sized_deallocation)
// <new> declares the sized forms only where sized deallocation is on (not clang's default).
void operator delete (void* p, std::size_t) noexcept;
void operator delete[] (void* p, std::size_t) noexcept;
void operator delete (void* p, std::size_t, std::align_val_t) noexcept;
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept;
#endif

void operator delete (void* p) noexcept
{
    std::free (p);
}
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free (p); }

#if defined(__GLIBC__)
// JUCE's containers (a MidiBuffer's storage among them) grow with malloc and realloc, not
// operator new, so on glibc the C allocation functions are counted too.
extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);
    void __libc_free (void*);

    void* malloc (std::size_t size)
    {
        noteAllocation();
        return __libc_malloc (size);
    }
    void* calloc (std::size_t count, std::size_t size)
    {
        noteAllocation();
        return __libc_calloc (count, size);
    }
    void* realloc (void* p, std::size_t size)
    {
        noteAllocation();
        return __libc_realloc (p, size);
    }
    void* memalign (std::size_t alignment, std::size_t size)
    {
        noteAllocation();
        return __libc_memalign (alignment, size);
    }
    void* aligned_alloc (std::size_t alignment, std::size_t size)
    {
        noteAllocation();
        return __libc_memalign (alignment, size);
    }
    int posix_memalign (void** out, std::size_t alignment, std::size_t size)
    {
        noteAllocation();
        *out = __libc_memalign (alignment, size);
        return *out != nullptr ? 0 : ENOMEM;
    }
    void free (void* p) { __libc_free (p); }
}
#endif

TEST (AllocationCounter, SeesAllocationsOnThisThread)
{
    {
        CountAllocations counter;
        auto* p = new int (3);
        delete p;
        EXPECT_GE (counter.count(), 1);
    }

    {
        CountAllocations counter;
        juce::MidiBuffer buffer;
        const std::uint8_t bytes[] { 0x90, 60, 100 };
        buffer.addEvent (bytes, 3, 0);
        EXPECT_GE (counter.count(), 1) << "a MidiBuffer growing must be counted";
    }

    CountAllocations counter;
    EXPECT_EQ (counter.count(), 0);
}

namespace
{
/** Drives the engine as a host does, with one buffer kept from block to block, and
    counts the allocations that processBlock makes, block by block. */
struct CountingHost
{
    TonvaleProcessor& processor;
    juce::MidiBuffer midi {};
    std::vector<std::string> allocatingBlocks {};

    void run (const std::string& name, const std::vector<Event>& events, bool inOrder = true, int numSamples = 512)
    {
        // What the host does between blocks, outside the count.
        juce::AudioBuffer<float> audio (2, numSamples);
        midi.clear();
        for (const auto& e : events)
        {
            if (inOrder)
                midi.addEvent (e.bytes.data(), (int) e.bytes.size(), e.position);
            else
                test_common::writeAtEnd (midi, e);
        }

        long count = 0;
        {
            CountAllocations counter;
            processor.processBlock (audio, midi);
            count = counter.count();
        }

        if (count != 0)
            allocatingBlocks.push_back (name + ": " + std::to_string (count));
    }
};

std::vector<Event> notesOn (int count, int firstPosition, int velocity)
{
    std::vector<Event> events;
    for (int i = 0; i < count; ++i)
        events.push_back (noteOn (1 + i % 4, 36 + (i * 7) % 60, velocity, firstPosition + i % 500));
    return events;
}

const std::vector<std::uint8_t> sysex { 0xf0, 0x7d, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0xf7 };
} // namespace

TEST_F (EngineTest, NothingIsAllocatedFromTheFirstBlockAfterPrepareToPlay)
{
    CountingHost host { processor };
    *processor.layoutParam = 2; // every key sounds a note, so presses retrigger

    for (int restart = 0; restart < 2; ++restart)
    {
        processor.prepareToPlay (48000.0, blockSize);
        const auto suffix = " (after prepareToPlay " + std::to_string (restart + 1) + ")";

        host.run ("16 note-ons" + suffix, notesOn (16, 0, 100));

        // The on-screen keyboard's notes merged, and messages that JUCE's keyboard state
        // would copy to the heap (system exclusive longer than 8 bytes).
        processor.keyboardState.noteOn (1, 60, 0.8f);
        juce::Thread::sleep (2);
        processor.keyboardState.noteOn (1, 64, 0.8f);
        host.run ("on-screen notes and system exclusive" + suffix,
                  { { 0, sysex }, controller (2, 7, 90, 3), { 40, { 0xe1, 0x00, 0x40 } }, { 41, sysex }, noteOff (1, 36, 0, 300) });

        // Every key pressed again: each comes out as a note-off and a note-on, the output
        // twice the input.
        host.run ("16 retriggers" + suffix, notesOn (16, 0, 90));

        // Larger than any block before, and longer again when it comes out.
        auto large = notesOn (1500, 0, 80);
        for (int i = 0; i < 300; ++i)
            large.push_back ({ 500 + i % 12, i % 3 == 0 ? sysex : std::vector<std::uint8_t> { 0xb3, 1, (std::uint8_t) (i % 128) } });
        processor.keyboardState.noteOff (1, 60, 0.0f);
        host.run ("1,800 events" + suffix, large);

        // A host buffer out of position order: each late event is searched for its place.
        std::vector<Event> shuffled;
        for (int i = 0; i < 300; ++i)
            shuffled.push_back (i % 2 == 0 ? noteOff (1 + i % 4, 36 + (i * 7) % 60, 10, (i * 37) % 512)
                                           : controller (5, 1, i % 128, (i * 91) % 512));
        host.run ("300 events out of order" + suffix, shuffled, false);

        processor.keyboardState.noteOff (1, 64, 0.0f);
        host.run ("all notes off, all sound off" + suffix,
                  { controller (1, 123, 0, 0), controller (2, 120, 0, 5), noteOn (3, 40, 1, 9) },
                  true,
                  0);
    }

    EXPECT_TRUE (host.allocatingBlocks.empty()) << ::testing::PrintToString (host.allocatingBlocks);
}

TEST_F (EngineTest, SteadyBlocksAllocateNothing)
{
    // Eight different blocks, repeated: notes on three channels with retriggers and shared
    // notes, releases, aftertouch, controllers (120 and 123 among them), pitch bend,
    // program change, channel pressure and the on-screen keyboard's notes. Counted from
    // the first block after prepareToPlay.
    std::vector<std::vector<Event>> pattern;
    for (int b = 0; b < 8; ++b)
    {
        std::vector<Event> block;
        for (int i = 0; i < 12; ++i)
        {
            const int ch = 1 + (i + b) % 3;
            const int key = 48 + (i * 7 + b * 5) % 36;
            const int pos = (i * 41 + b * 13) % blockSize;
            block.push_back ((i + b) % 3 == 0 ? noteOff (ch, key, 30, pos) : noteOn (ch, key, 90, pos));
            block.push_back (polyAftertouch (ch, key, 40 + i, pos));
        }
        block.push_back (controller (1, 7, 100, 17));
        block.push_back ({ 40, { 0xe1, 0x00, 0x40 } });
        block.push_back ({ 41, { 0xc2, 0x05 } });
        block.push_back ({ 42, { 0xd0, 0x30 } });
        if (b == 3)
            block.push_back (controller (2, 123, 0, 300));
        if (b == 6)
            block.push_back (controller (3, 120, 0, 301));
        pattern.push_back (block);
    }

    CountingHost host { processor };

    for (int cycle = 0; cycle < 40; ++cycle)
    {
        for (int b = 0; b < (int) pattern.size(); ++b)
        {
            // What the editor does between blocks, outside the count.
            if (b % 2 == 0)
                processor.keyboardState.noteOn (1, 60 + b, 0.8f);
            else
                processor.keyboardState.noteOff (1, 60 + b - 1, 0.0f);

            *processor.octaveParam = (b % 3) - 1;

            host.run ("cycle " + std::to_string (cycle) + " block " + std::to_string (b), pattern[(size_t) b]);
        }
    }

    EXPECT_TRUE (host.allocatingBlocks.empty()) << ::testing::PrintToString (host.allocatingBlocks);
}
