/*
 * Turns the root, scale and layout tables into button labels and builds the heading, hint and note
 * line the canvas draws. The heading reads names.front(), so names must hold at least one spelled
 * note.
 */
#include "ContentTexts.h"

#include "KeyMapping.h"

juce::StringArray rootButtonLabels()
{
    juce::StringArray labels;
    for (const auto* name : rootNames)
        labels.add (name);
    return labels;
}

juce::StringArray scaleButtonLabels()
{
    juce::StringArray labels;
    for (const auto& scale : getScales())
        labels.add (scale.shortName);
    return labels;
}

juce::StringArray layoutButtonLabels()
{
    juce::StringArray labels;
    for (const auto& names : keyLayoutNames)
        labels.add (names.shortName);
    return labels;
}

juce::String layoutHint (const Scale& scale, int layout)
{
    const int count = scale.noteCount;

    // Checked first, so layout 2 gives this hint whatever the note count.
    if (layout == 2)
        return "EVERY KEY PLAYS THE NEXT NOTE";

    // A 5-note scale under layout 0 fails this test and falls to the black-keys hint below.
    if ((layout == 0 && count == 7) || (layout == 1 && count == 5))
        return "OCTAVES LINE UP WITH THE KEYS";

    if (count == 5)
        return "5 NOTES: TRY THE BLACK KEYS";

    if (count == 7)
        return "7 NOTES: TRY THE WHITE KEYS";

    return juce::String (count) + " NOTES: OCTAVES SHIFT ACROSS THE KEYS";
}

juce::String scaleHeading (const std::vector<std::string>& names, const Scale& scale)
{
    // The tonic as spelled, not the root button's label: root C# with Major reads DB MAJOR.
    return (juce::String::fromUTF8 (names.front().c_str()) + " " + scale.name).toUpperCase();
}

juce::String noteLine (const std::vector<std::string>& names)
{
    juce::String line;
    for (const auto& name : names)
        line << juce::String::fromUTF8 (name.c_str()) << "   ";
    // trimEnd drops the spaces after the last name.
    return line.trimEnd();
}
