#include "OctaveStepper.h"

#include "EditorColours.h"

OctaveStepper::OctaveStepper (juce::AudioParameterInt& parameter)
    : param (parameter),
      fonts (getBrandFonts()),
      attachment (
          param,
          [this] (float)
          { repaint(); },
          nullptr)
{
    // The typographic minus sign, as wide as the plus; the name stays plain ASCII.
    minus.setButtonText (juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92")));

    minus.onClick = [this]
    { stepDown(); };
    plus.onClick = [this]
    { stepUp(); };

    addAndMakeVisible (minus);
    addAndMakeVisible (plus);

    attachment.sendInitialUpdate();
}

OctaveStepper::~OctaveStepper() = default;

// The stored value can lie far outside the range when a host sent NaN (JUCE keeps what
// roundToInt made of it); a step starts from the value the host is shown, its clamp.
// An integer range (JUCE's Range) never ends below its start.
int OctaveStepper::currentValue() const
{
    const auto range = param.getRange();
    return juce::jlimit (range.getStart(), range.getEnd(), param.get());
}

// At either end of the range the step computes the current value again, which the
// attachment does not send.
void OctaveStepper::stepDown()
{
    attachment.setValueAsCompleteGesture ((float) juce::jmax (param.getRange().getStart(), currentValue() - 1));
}

void OctaveStepper::stepUp()
{
    attachment.setValueAsCompleteGesture ((float) juce::jmin (param.getRange().getEnd(), currentValue() + 1));
}

void OctaveStepper::paint (juce::Graphics& g)
{
    g.setFont (fonts->makeFont (13.0f, false, 0.0f));
    g.setColour (EditorColours::primaryText);
    g.drawText (param.getCurrentValueAsText(), getLocalBounds().toFloat(), juce::Justification::centred, false);
}

void OctaveStepper::resized()
{
    constexpr int buttonWidth = 30;
    const auto width = getWidth();
    const auto height = getHeight();
    const auto minusWidth = juce::jmin (buttonWidth, width);
    const auto plusWidth = juce::jmin (buttonWidth, width - minusWidth);

    minus.setBounds (0, 0, minusWidth, height);
    plus.setBounds (width - plusWidth, 0, plusWidth, height);
}
