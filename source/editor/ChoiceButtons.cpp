#include "ChoiceButtons.h"

ChoiceButtons::ChoiceButtons (juce::RangedAudioParameter& parameter, const juce::StringArray& labels, int columnCount)
    : columns (columnCount),
      attachment (
          parameter,
          [this, &parameter] (float)
          {
              // The value handed to listeners is the one that was sent, which may be a NaN
              // from the host; the parameter keeps, and reports to the host, that value
              // snapped into its range.
              select (parameter.convertFrom0to1 (parameter.getValue()));
          },
          nullptr)
{
    for (int i = 0; i < labels.size(); ++i)
    {
        auto* button = buttons.add (new juce::TextButton (labels[i]));
        button->onClick = [this, i]
        { attachment.setValueAsCompleteGesture ((float) i); };
        addAndMakeVisible (button);
    }

    // Last, so that the current choice is selected before the first paint.
    attachment.sendInitialUpdate();
}

ChoiceButtons::~ChoiceButtons() = default;

void ChoiceButtons::select (float plainValue)
{
    const auto index = juce::roundToInt (plainValue);

    // No notification: a selection move must never click or reach the parameter again.
    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setToggleState (i == index, juce::dontSendNotification);
}

void ChoiceButtons::resized()
{
    const auto count = buttons.size();

    if (count == 0)
        return;

    constexpr float gap = 4.0f;
    const auto rows = (count + columns - 1) / columns;
    const auto cellWidth = ((float) getWidth() - (float) (columns - 1) * gap) / (float) columns;
    const auto cellHeight = ((float) getHeight() - (float) (rows - 1) * gap) / (float) rows;
    const auto buttonWidth = juce::roundToInt (cellWidth);
    const auto buttonHeight = juce::roundToInt (cellHeight);

    // Each position is rounded from the exact pitch, so rounding never accumulates.
    for (int i = 0; i < count; ++i)
    {
        const auto x = juce::roundToInt ((cellWidth + gap) * (float) (i % columns));
        const auto y = juce::roundToInt ((cellHeight + gap) * (float) (i / columns));
        buttons[i]->setBounds (x, y, buttonWidth, buttonHeight);
    }
}
