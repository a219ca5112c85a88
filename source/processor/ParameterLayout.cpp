/*
 * Builds the plug-in's four host parameters, taking each choice list from the same tables the
 * playing code indexes, so a choice index picks the matching row.
 */
#include "ParameterLayout.h"

#include "KeyMapping.h"
#include "Scale.h"

juce::String formatOctave (int value, int /*maximumStringLength*/)
{
    // For example, 2 gives "+2", while 0 and -1 stay "0" and "-1". The length limit is ignored.
    return value > 0 ? "+" + juce::String (value) : juce::String (value);
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    // The scale choices come from the table itself, so choice index and table row are one.
    juce::StringArray scaleNames;
    for (const auto& scale : getScales())
        scaleNames.add (scale.name);

    juce::StringArray roots;
    for (const auto* name : rootNames)
        roots.add (name);

    juce::StringArray layouts;
    for (const auto& names : keyLayoutNames)
        layouts.add (names.name);

    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    // The defaults are the first root, the second scale, the first layout and octave 0 within -3
    // to 3. Each ID carries version hint 1.
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { ParameterIds::root, 1 }, "Root", roots, 0));
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { ParameterIds::scale, 1 }, "Scale", scaleNames, 1));
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { ParameterIds::layout, 1 }, "Keys", layouts, 0));
    layout.add (std::make_unique<juce::AudioParameterInt> (juce::ParameterID { ParameterIds::octave, 1 }, "Octave", -3, 3, 0, juce::AudioParameterIntAttributes().withStringFromValueFunction (formatOctave)));
    return layout;
}
