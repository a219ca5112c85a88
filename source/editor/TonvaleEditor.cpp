#include "TonvaleEditor.h"

#include "EditorColours.h"

TonvaleEditor::TonvaleEditor (TonvaleProcessor& p)
    : juce::AudioProcessorEditor (p),
      processorRef (p),
      content (p)
{
    // Read before anything can resize the window: every resize overwrites it.
    const int storedWidth = processorRef.editorWidth.load();

    setLookAndFeel (&lookAndFeel);
    addAndMakeVisible (content);

    setResizable (true, true);
    setResizeLimits (minimumWidth, minimumHeight, maximumWidth, maximumHeight);
    getConstrainer()->setFixedAspectRatio ((double) designWidth / (double) designHeight);

    const int width = juce::jlimit (minimumWidth, maximumWidth, storedWidth > 0 ? storedWidth : defaultWidth);
    const int height = juce::roundToInt ((double) width * (double) designHeight / (double) designWidth);
    setSize (width, height);
}

TonvaleEditor::~TonvaleEditor()
{
    // The look-and-feel is a member: nothing may still point at it when it goes.
    setLookAndFeel (nullptr);
}

void TonvaleEditor::paint (juce::Graphics& g)
{
    g.fillAll (EditorColours::background);
}

void TonvaleEditor::resized()
{
    const float scale = (float) getWidth() / (float) designWidth;
    content.setTransform (juce::AffineTransform::scale (scale));
    content.setBounds (0, 0, designWidth, designHeight);
    processorRef.editorWidth.store (getWidth());
}
