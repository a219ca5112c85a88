#pragma once

#include <cstddef>
#include <cstdint>

// The entry points: every fuzz target defines the first, which libFuzzer's driver or
// the corpus replay calls; LibFuzzerInit.cpp defines the second for libFuzzer builds.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);
extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);

/** Reads a fuzzer's bytes front to back; past the end every read gives 0, so any
    input, however short, is a complete program. */
class FuzzInput final
{
public:
    FuzzInput (const std::uint8_t* d, std::size_t n)
        : data (d),
          size (n)
    {
    }

    bool isExhausted() const { return position >= size; }

    std::uint8_t byte() { return position < size ? data[position++] : 0; }

    /** A number from 0 to limit - 1 (limit > 0). */
    int below (int limit) { return byte() % limit; }

    /** Up to `wanted` raw bytes, fewer at the end of the input. */
    std::size_t take (std::uint8_t* destination, std::size_t wanted)
    {
        std::size_t n = 0;
        while (n < wanted && position < size)
            destination[n++] = data[position++];
        return n;
    }

private:
    const std::uint8_t* data;
    std::size_t size;
    std::size_t position = 0;
};

/** Stops the program with a message: libFuzzer records the input as a crash. */
[[noreturn]] void fuzzFailure (const char* what, const char* detail = "");

inline void fuzzRequire (bool condition, const char* what, const char* detail = "")
{
    if (! condition)
        fuzzFailure (what, detail);
}
