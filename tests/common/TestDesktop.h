#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <vector>

/** A stand-in for the operating system's window: it records the areas that JUCE asks it
    to repaint and lets a test deliver display frames and mouse input, with no display. */
class RecordingPeer final : public juce::ComponentPeer
{
public:
    RecordingPeer (juce::Component& owner, int windowStyleFlags)
        : juce::ComponentPeer (owner, windowStyleFlags)
    {
    }

    /** One display refresh: what a real window does at every vertical blank. */
    void frame()
    {
        vBlankListeners.call ([] (auto& l)
                              { l.onVBlank(); });
    }

    /** One mouse event as the operating system delivers it: the pointer at `position`
        (in the peer's coordinates), the left button down or not. */
    void mouseEvent (juce::Point<float> position, bool leftButtonDown)
    {
        handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse,
                          position,
                          leftButtonDown ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys(),
                          juce::MouseInputSource::defaultPressure,
                          juce::MouseInputSource::defaultOrientation,
                          eventTime++);
    }

    /** The pointer moves to `at`, presses, drags to `dragTo` if given, and releases. */
    void click (juce::Point<float> at, std::optional<juce::Point<float>> dragTo = {})
    {
        mouseEvent (at, false);
        mouseEvent (at, true);
        if (dragTo)
            mouseEvent (*dragTo, true);
        mouseEvent (dragTo.value_or (at), false);
    }

    std::vector<juce::Rectangle<int>> repaints;

    void* getNativeHandle() const override { return nullptr; }
    void setVisible (bool) override {}
    void setTitle (const juce::String&) override {}
    void setBounds (const juce::Rectangle<int>& newBounds, bool) override
    {
        bounds = newBounds;
        handleMovedOrResized();
    }
    juce::Rectangle<int> getBounds() const override { return bounds; }
    juce::Point<float> localToGlobal (juce::Point<float> p) override { return p + bounds.getPosition().toFloat(); }
    juce::Point<float> globalToLocal (juce::Point<float> p) override { return p - bounds.getPosition().toFloat(); }
    using juce::ComponentPeer::globalToLocal;
    using juce::ComponentPeer::localToGlobal;
    void setMinimised (bool) override {}
    bool isMinimised() const override { return false; }
    void setFullScreen (bool) override {}
    bool isFullScreen() const override { return false; }
    void setIcon (const juce::Image&) override {}
    bool contains (juce::Point<int> p, bool) const override { return bounds.withZeroOrigin().contains (p); }
    OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
    juce::BorderSize<int> getFrameSize() const override { return {}; }
    bool setAlwaysOnTop (bool) override { return false; }
    void toFront (bool) override {}
    void toBehind (juce::ComponentPeer*) override {}
    bool isFocused() const override { return false; }
    void grabFocus() override {}
    void repaint (const juce::Rectangle<int>& area) override { repaints.push_back (area); }
    void performAnyPendingRepaintsNow() override {}
    void setAlpha (float) override {}
    juce::StringArray getAvailableRenderingEngines() override { return { "Software Renderer" }; }

private:
    void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}

    juce::Rectangle<int> bounds;
    juce::int64 eventTime = juce::Time::currentTimeMillis();
};

/** A top-level component that puts one child on a RecordingPeer "desktop". */
class TestDesktop final : public juce::Component
{
public:
    explicit TestDesktop (juce::Component& child)
    {
        setBounds (child.getBounds().withZeroOrigin());
        addAndMakeVisible (child);
        setVisible (true);
        addToDesktop (0);
        peer().repaints.clear();
    }

    ~TestDesktop() override
    {
        removeFromDesktop();
        removeAllChildren();
    }

    RecordingPeer& peer() { return *static_cast<RecordingPeer*> (getPeer()); }

    juce::ComponentPeer* createNewPeer (int styleFlags, void*) override
    {
        return new RecordingPeer (*this, styleFlags);
    }
};
