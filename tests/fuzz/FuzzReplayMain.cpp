// Runs a fuzz target's entry point over files and folders of inputs, without libFuzzer:
// the normal and sanitizer test suites replay the committed corpora this way.
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

// Defined by whichever fuzz target is linked into this program.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

int main (int argc, char** argv)
{
    // Lives for the whole run, so every input is handled with JUCE's GUI support set up.
    juce::ScopedJuceInitialiser_GUI juce;

    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i)
    {
        const std::filesystem::path path (argv[i]);
        // A folder is read one level deep and only its regular files are kept; any other path is
        // added as given and is opened below.
        if (std::filesystem::is_directory (path))
        {
            for (const auto& entry : std::filesystem::directory_iterator (path))
                if (entry.is_regular_file())
                    inputs.push_back (entry.path());
        }
        else
        {
            inputs.push_back (path);
        }
    }
    // Sorting gives the same replay order on every run.
    std::sort (inputs.begin(), inputs.end());

    for (const auto& input : inputs)
    {
        std::ifstream file (input, std::ios::binary);
        if (! file)
        {
            std::fprintf (stderr, "cannot read %s\n", input.c_str());
            return 1;
        }
        const std::vector<char> bytes ((std::istreambuf_iterator<char> (file)), std::istreambuf_iterator<char>());
        // The name is printed and flushed before the call, so a crash still leaves the failing
        // input in the log.
        std::printf ("%s (%zu bytes)\n", input.c_str(), bytes.size());
        std::fflush (stdout);
        LLVMFuzzerTestOneInput (reinterpret_cast<const std::uint8_t*> (bytes.data()), bytes.size());
    }

    std::printf ("%zu inputs ran\n", inputs.size());
    // No inputs counts as a failure, so an empty or wrong corpus path does not pass unnoticed.
    return inputs.empty() ? 1 : 0;
}
