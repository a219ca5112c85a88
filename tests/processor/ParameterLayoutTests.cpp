/*
 * Checks the processor's four host-visible parameters against a fixed table of expectations: their
 * order, identifiers, names, default texts, types and flags, and that the choice lists are built
 * from the root-name and scale tables. Text conversions are called through a base
 * AudioProcessorParameter reference, so the virtual overrides a host reaches are the ones tested.
 * Each test builds its own processor, so no state carries from one test to the next.
 */
#include "ParameterLayout.h"
#include "TonvaleProcessor.h"

#include <gtest/gtest.h>

namespace
{
// Collects each scale's name in table order, so the expected scale choices come from getScales
// instead of being typed out a second time; an empty vector gives an empty array.
juce::StringArray namesOf (const std::vector<Scale>& scales)
{
    juce::StringArray names;
    for (const auto& s : scales)
        names.add (s.name);
    return names;
}
} // namespace

TEST (ParameterLayout, FourParametersInHostOrder)
{
    TonvaleProcessor processor;
    const auto& parameters = processor.getParameters();
    ASSERT_EQ (parameters.size(), 4);

    struct Expected
    {
        const char* id;
        const char* name;
        const char* defaultText;
        bool isChoice;
    };

    // Rows follow the order the host lists parameters, so row i must match getParameters()[i]. The
    // default text is checked both as the current value and as the text of the default value,
    // which agree only while nothing has changed the parameter.
    const Expected expected[] {
        { ParameterIds::root, "Root", "C", true },
        { ParameterIds::scale, "Scale", "Minor", true },
        { ParameterIds::layout, "Keys", "White keys", true },
        { ParameterIds::octave, "Octave", "0", false },
    };

    for (int i = 0; i < 4; ++i)
    {
        const auto& e = expected[i];
        // A null cast stops this row before the member calls below dereference it; the streamed id
        // tells which row failed.
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        ASSERT_NE (p, nullptr) << e.id;

        EXPECT_EQ (p->getParameterID(), e.id);
        EXPECT_EQ (p->getVersionHint(), 1) << e.id;
        EXPECT_EQ (p->getName (100), e.name);
        EXPECT_EQ (p->getCurrentValueAsText(), e.defaultText) << e.id;
        EXPECT_EQ (p->getText (p->getDefaultValue(), 100), e.defaultText) << e.id;
        // Exactly one of these two casts succeeds per row: choice parameters for root, scale and
        // layout, an integer parameter for octave.
        EXPECT_EQ (dynamic_cast<juce::AudioParameterChoice*> (p) != nullptr, e.isChoice) << e.id;
        EXPECT_EQ (dynamic_cast<juce::AudioParameterInt*> (p) != nullptr, ! e.isChoice) << e.id;
        EXPECT_TRUE (p->isAutomatable()) << e.id;
        EXPECT_FALSE (p->isMetaParameter()) << e.id;
        EXPECT_FALSE (p->isOrientationInverted()) << e.id;
        EXPECT_EQ (p->getCategory(), juce::AudioProcessorParameter::genericParameter) << e.id;
        EXPECT_EQ (p->getLabel(), juce::String()) << e.id;
        // The tree's lookup by identifier must return the very object the host list holds.
        EXPECT_EQ (processor.apvts.getParameter (e.id), p);
    }
}

TEST (ParameterLayout, ChoicesComeFromTheirTables)
{
    TonvaleProcessor processor;

    juce::StringArray roots;
    for (const auto* name : rootNames)
        roots.add (name);

    // Checked twice: against literal text, so a changed spelling in rootNames fails, and against
    // rootNames itself, so the parameter is shown to be built from that table.
    EXPECT_EQ (processor.rootParam->choices, juce::StringArray ({ "C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B" }));
    EXPECT_EQ (processor.rootParam->choices, roots);

    // ASSERT so that index 13 below cannot read past the end of the choices.
    ASSERT_EQ (processor.scaleParam->choices.size(), 14);
    EXPECT_EQ (processor.scaleParam->choices, namesOf (getScales()));
    EXPECT_EQ (processor.scaleParam->choices[13], "Hungarian Minor");

    EXPECT_EQ (processor.layoutParam->choices, juce::StringArray ({ "White keys", "Black keys", "All keys" }));

    EXPECT_EQ (processor.octaveParam->getRange().getStart(), -3);
    EXPECT_EQ (processor.octaveParam->getRange().getEnd(), 3);
    EXPECT_EQ (processor.octaveParam->get(), 0);
}

TEST (ParameterLayout, ChoiceTextMatchesExactly)
{
    TonvaleProcessor processor;
    auto& scale = *processor.scaleParam;
    auto indexFor = [&scale] (const char* text)
    {
        // Through the base reference the host's virtual path is taken; the normalised result is
        // mapped back to an index and rounded, so "Dorian" yields 2.
        const juce::AudioProcessorParameter& asHostSeesIt = scale;
        return juce::roundToInt (scale.convertFrom0to1 (asHostSeesIt.getValueForText (text)));
    };

    EXPECT_EQ (indexFor ("Hungarian Minor"), 13);
    EXPECT_EQ (indexFor ("Dorian"), 2);
    // Matching is case-sensitive: lowercase text does not land on index 2.
    EXPECT_NE (indexFor ("dorian"), 2);
}

TEST (ParameterLayout, OctaveTexts)
{
    TonvaleProcessor processor;
    auto& octave = *processor.octaveParam;
    const juce::AudioProcessorParameter& asHostSeesIt = octave;

    const char* texts[] { "-3", "-2", "-1", "0", "+1", "+2", "+3" };
    for (int v = -3; v <= 3; ++v)
    {
        // v + 3 maps -3..3 onto 0..6 in texts; positive values carry a plus sign, zero has none.
        EXPECT_EQ (asHostSeesIt.getText (octave.convertTo0to1 ((float) v), 100), texts[v + 3]);
        octave = v;
        EXPECT_EQ (octave.getCurrentValueAsText(), texts[v + 3]);
    }

    // These fix formatOctave's output for each sign and for a value outside the parameter's range,
    // 12 giving "+12".
    EXPECT_EQ (formatOctave (3, 1), "+3");
    EXPECT_EQ (formatOctave (-3, 1), "-3");
    EXPECT_EQ (formatOctave (0, 0), "0");
    EXPECT_EQ (formatOctave (12, 2), "+12");
}

TEST (ParameterLayout, TypedOctaveText)
{
    TonvaleProcessor processor;
    auto& octave = *processor.octaveParam;
    const juce::AudioProcessorParameter& asHostSeesIt = octave;

    struct Case
    {
        const char* text;
        int value;
    };

    // Typed text is read as a leading integer: a leading space or plus sign is accepted, junk
    // after the digits is ignored so "1x" gives 1, text with no number gives 0, and 9 or -9 clamp
    // to 3 or -3.
    for (const auto c : { Case { "+2", 2 }, Case { " 2", 2 }, Case { "-1", -1 }, Case { "9", 3 }, Case { "-9", -3 }, Case { "x", 0 }, Case { "", 0 }, Case { "+3", 3 }, Case { "1x", 1 } })
    {
        EXPECT_EQ (juce::roundToInt (octave.convertFrom0to1 (asHostSeesIt.getValueForText (c.text))), c.value) << "\"" << c.text << "\"";
    }
}
