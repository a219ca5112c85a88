#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace test_common
{
/** A left-button mouse event at a point in the component's own coordinates, as JUCE
    delivers it; for a drag, the point where the button went down. */
inline juce::MouseEvent mouseAt (juce::Component& component, juce::Point<float> position, std::optional<juce::Point<float>> downAt = {})
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(),
             position,
             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
             juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             &component,
             &component,
             now,
             downAt.value_or (position),
             now,
             1,
             false };
}
} // namespace test_common
