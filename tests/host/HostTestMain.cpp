#include "HostedPlugin.h"

#if JUCE_LINUX
#include "HostDisplay.h"
#endif

#include <gtest/gtest.h>

int main (int argc, char** argv)
{
#if JUCE_LINUX
    HostDisplay::prepare();
#endif

    testing::InitGoogleTest (&argc, argv);
    HostedPlugin::takeBundlePathFrom (argc, argv);

    // One JUCE for the whole run: the message manager hosts the plug-in's instances.
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
