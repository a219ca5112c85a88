#pragma once

#include "ImageCompare.h"
#include "MessagePump.h"
#include "MouseEvents.h"
#include "ParameterChanges.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

namespace parts_test
{
using test_common::mouseAt;
using test_common::pumpMessages;
using test_common::samePixels;
using test_common::setPlain;

/** Presses and releases the mouse in the middle of the button, as a user's click. */
inline void click (juce::Button& button)
{
    // Button hides its mouse handlers; JUCE reaches them through Component, as here.
    auto& component = static_cast<juce::Component&> (button);
    const auto event = mouseAt (button, button.getLocalBounds().getCentre().toFloat());
    component.mouseDown (event);
    component.mouseUp (event);
}

/** What a host hears from a parameter: gesture starts and ends and plain values. */
class HostLog final : public juce::AudioProcessorParameter::Listener
{
public:
    explicit HostLog (juce::RangedAudioParameter& p)
        : parameter (p)
    {
        parameter.addListener (this);
    }
    ~HostLog() override { parameter.removeListener (this); }

    void parameterValueChanged (int, float newValue) override
    {
        events.push_back ("value " + std::to_string (juce::roundToInt (parameter.convertFrom0to1 (newValue))));
    }

    void parameterGestureChanged (int, bool gestureIsStarting) override
    {
        events.push_back (gestureIsStarting ? "begin" : "end");
    }

    std::vector<std::string> events;

private:
    juce::RangedAudioParameter& parameter;

    JUCE_DECLARE_NON_COPYABLE (HostLog)
};

/** Counts clicks a button reports to its listeners, whether from the mouse or from a
    toggle change that sends a notification. */
class ClickCounter final : public juce::Button::Listener
{
public:
    explicit ClickCounter (juce::Button& b)
        : button (b)
    {
        button.addListener (this);
    }
    ~ClickCounter() override { button.removeListener (this); }

    void buttonClicked (juce::Button*) override { ++clicks; }

    int clicks = 0;

private:
    juce::Button& button;

    JUCE_DECLARE_NON_COPYABLE (ClickCounter)
};

/** Records repaint requests of a component without putting it on a screen. */
class RepaintCounter final : public juce::CachedComponentImage
{
public:
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override
    {
        ++wholeRepaints;
        return true;
    }
    bool invalidate (const juce::Rectangle<int>&) override
    {
        ++partialRepaints;
        return true;
    }
    void releaseResources() override {}

    int wholeRepaints = 0;
    int partialRepaints = 0;
};

inline juce::TextButton& textButtonAt (juce::Component& parent, int index)
{
    auto* button = dynamic_cast<juce::TextButton*> (parent.getChildComponent (index));
    jassert (button != nullptr);
    return *button;
}
} // namespace parts_test
