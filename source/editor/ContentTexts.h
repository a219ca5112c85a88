#pragma once

#include "Scale.h"

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

// The texts the editor's canvas shows that depend on the scale and keys layout.

/** The root buttons' labels: the root names, by root index. */
juce::StringArray rootButtonLabels();

/** The scale buttons' labels: every scale's short name, in table order. */
juce::StringArray scaleButtonLabels();

/** The keys-layout buttons' labels: every layout's short name, by KeyLayout index. */
juce::StringArray layoutButtonLabels();

/** The one-line hint for a scale under a keys layout (already limited to 0 to 2). */
juce::String layoutHint (const Scale& scale, int layout);

/** The scale heading: the spelled tonic and the scale's name, upper-cased. */
juce::String scaleHeading (const std::vector<std::string>& names, const Scale& scale);

/** The spelled note names, three spaces apart. */
juce::String noteLine (const std::vector<std::string>& names);
