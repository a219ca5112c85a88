/*
 * Finds the built plug-in and loads it through JUCE's VST3 hosting. The bundle path starts as the
 * compiled-in TONVALE_VST3_BUNDLE, is replaced by the TONVALE_VST3 environment variable when set,
 * then by a command-line flag, and is resolved against the working directory. description scans
 * that location once and caches what it finds, so takeBundlePathFrom has to run before the first
 * call. createInstance returns nullptr when the scan found nothing; otherwise it builds a new
 * instance from the cached description on each call.
 */
#include "HostedPlugin.h"

#include <cstring>

namespace
{
juce::String& bundlePath()
{
    // A function-local static, so the path can be replaced before anything reads it.
    static juce::String path { TONVALE_VST3_BUNDLE };
    return path;
}
} // namespace

void HostedPlugin::takeBundlePathFrom (int& argc, char** argv)
{
    const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable ("TONVALE_VST3", {});
    if (fromEnvironment.isNotEmpty())
        bundlePath() = fromEnvironment;

    const char* prefix = "--tonvale-vst3=";
    const auto prefixLength = std::strlen (prefix);

    for (int i = 1; i < argc; ++i)
    {
        if (std::strncmp (argv[i], prefix, prefixLength) == 0)
        {
            // The environment variable is read first, so a flag wins over it, and a later flag
            // wins over an earlier one.
            bundlePath() = juce::String::fromUTF8 (argv[i] + prefixLength);

            // Shifts the later arguments down one place and steps i back so the argument that
            // moved into slot i is checked too; for example argc 3 with the flag at 1 leaves argc
            // 2 and argv[1] holding the old argv[2].
            for (int j = i; j + 1 < argc; ++j)
                argv[j] = argv[j + 1];
            --argc;
            --i;
        }
    }
}

juce::File HostedPlugin::bundle()
{
    // A relative path is taken from the current working directory.
    return juce::File::getCurrentWorkingDirectory().getChildFile (bundlePath());
}

juce::File HostedPlugin::moduleBinary()
{
    const auto contents = bundle().getChildFile ("Contents");
#if JUCE_WINDOWS
    return contents.getChildFile ("x86_64-win").getChildFile (bundle().getFileName());
#elif JUCE_LINUX
    // For a bundle Tonvale.vst3 this is Contents/x86_64-linux/Tonvale.so; on Windows it is
    // Contents/x86_64-win/Tonvale.vst3.
    return contents.getChildFile ("x86_64-linux").getChildFile (bundle().getFileNameWithoutExtension() + ".so");
#else
    return {};
#endif
}

const juce::PluginDescription& HostedPlugin::description()
{
    static const juce::PluginDescription found = []
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> types;
        // JUCE 7.0.5's VST3 host on Windows opens the module file itself, not the bundle.
#if JUCE_WINDOWS
        const auto location = moduleBinary();
#else
        const auto location = bundle();
#endif
        format.findAllTypesForFile (types, location.getFullPathName());
        // An empty description stands for "not found"; createInstance and the tests check this by
        // its empty name.
        return types.isEmpty() ? juce::PluginDescription() : *types.getFirst();
    }();

    return found;
}

std::unique_ptr<juce::AudioPluginInstance> HostedPlugin::createInstance (double sampleRate, int blockSize)
{
    if (description().name.isEmpty())
        return nullptr;

    juce::AudioPluginFormatManager formats;
    formats.addFormat (new juce::VST3PluginFormat());

    // The error text is not kept; a failed load returns nullptr.
    juce::String error;
    return formats.createPluginInstance (description(), sampleRate, blockSize, error);
}
