#include "TonvaleProcessorTestAccess.h"

namespace
{
// JUCE keeps a parameter's stored value private. An explicit instantiation may name a
// private member, which gives tests a pointer to it without touching JUCE or our code.
template <typename Tag, typename Tag::Type member>
struct PrivateMember
{
    friend typename Tag::Type get (Tag) { return member; }
};

struct ChoiceValue
{
    using Type = std::atomic<float> juce::AudioParameterChoice::*;
    friend Type get (ChoiceValue);
};

struct IntValue
{
    using Type = std::atomic<float> juce::AudioParameterInt::*;
    friend Type get (IntValue);
};

template struct PrivateMember<ChoiceValue, &juce::AudioParameterChoice::value>;
template struct PrivateMember<IntValue, &juce::AudioParameterInt::value>;
} // namespace

void TonvaleProcessorTestAccess::setRawValue (juce::AudioParameterChoice& parameter, float raw)
{
    (parameter.*get (ChoiceValue {})).store (raw);
}

void TonvaleProcessorTestAccess::setRawValue (juce::AudioParameterInt& parameter, float raw)
{
    (parameter.*get (IntValue {})).store (raw);
}
