#pragma once

#include "ParameterIds.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The four host parameters, in the order hosts list them: root, scale, layout, octave. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

/** The octave's value text: "+1" to "+3" for positive values, the plain number otherwise. */
juce::String formatOctave (int value, int maximumStringLength);
