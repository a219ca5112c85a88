// Its own executable: it replaces the global allocation functions with counting ones.

#include "MidiTestHelpers.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <new>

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
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { noteAllocation(); return std::malloc (size == 0 ? 1 : size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { noteAllocation(); return std::malloc (size == 0 ? 1 : size); }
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

void operator delete (void* p) noexcept { std::free (p); }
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

    void* malloc (std::size_t size) { noteAllocation(); return __libc_malloc (size); }
    void* calloc (std::size_t count, std::size_t size) { noteAllocation(); return __libc_calloc (count, size); }
    void* realloc (void* p, std::size_t size) { noteAllocation(); return __libc_realloc (p, size); }
    void* memalign (std::size_t alignment, std::size_t size) { noteAllocation(); return __libc_memalign (alignment, size); }
    void* aligned_alloc (std::size_t alignment, std::size_t size) { noteAllocation(); return __libc_memalign (alignment, size); }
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

TEST_F (EngineTest, SteadyBlocksAllocateNothing)
{
    // Eight different blocks, repeated: notes on three channels with retriggers and shared
    // notes, releases, aftertouch, controllers (120 and 123 among them), pitch bend,
    // program change, channel pressure and the on-screen keyboard's notes.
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

    juce::AudioBuffer<float> audio (2, blockSize);
    juce::MidiBuffer midi;
    long allocations = 0;

    for (int cycle = 0; cycle < 40; ++cycle)
    {
        const bool warmingUp = cycle < 4;

        for (int b = 0; b < (int) pattern.size(); ++b)
        {
            // What the host and the editor do between blocks, outside the count.
            midi.clear();
            for (const auto& e : pattern[(size_t) b])
                midi.addEvent (e.bytes.data(), (int) e.bytes.size(), e.position);

            if (b % 2 == 0)
                processor.keyboardState.noteOn (1, 60 + b, 0.8f);
            else
                processor.keyboardState.noteOff (1, 60 + b - 1, 0.0f);

            *processor.octaveParam = (b % 3) - 1;

            CountAllocations counter;
            processor.processBlock (audio, midi);
            if (! warmingUp)
                allocations += counter.count();
        }
    }

    EXPECT_EQ (allocations, 0);
}
