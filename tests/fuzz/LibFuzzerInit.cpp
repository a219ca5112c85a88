#include "FuzzInput.h"

#include <juce_gui_basics/juce_gui_basics.h>

// libFuzzer ends the process with exit() from inside its loop, so JUCE is set up once
// and left running until the process goes: shutting it down from a static destructor
// would race JUCE's own statics.
extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    static const auto* juce = new juce::ScopedJuceInitialiser_GUI();
    return juce != nullptr ? 0 : 1;
}
