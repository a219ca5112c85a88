#include "HostedPlugin.h"
#include "WindowLimits.h"

#if JUCE_LINUX
#include "HostDisplay.h"
#endif

namespace
{
bool canShowWindows()
{
#if JUCE_LINUX
    return HostDisplay::available();
#else
    return true;
#endif
}

void pumpMessages (int milliseconds = 200)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

/** The editor width the plug-in keeps in its state, read from the chunk it gives the host. */
int storedEditorWidth (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock state;
    instance.getStateInformation (state);

    // JUCE's host keeps the VST3 component's chunk under "IComponent".
    const auto hostState = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    if (hostState == nullptr)
        return -1;

    const auto* component = hostState->getChildByName ("IComponent");
    if (component == nullptr)
        return -1;

    juce::MemoryBlock chunk;
    if (! chunk.fromBase64Encoding (component->getAllSubText()))
        return -1;

    const auto pluginState = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
    return pluginState != nullptr ? pluginState->getIntAttribute ("editorWidth", -1) : -1;
}

/** Opens the plug-in's window the way a host does and puts it on the desktop. */
std::unique_ptr<juce::AudioProcessorEditor> openEditor (juce::AudioPluginInstance& instance)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditorIfNeeded());
    if (editor != nullptr)
    {
        editor->setVisible (true);
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowIsResizable);
        pumpMessages();
    }
    return editor;
}

void closeEditor (juce::AudioPluginInstance& instance, std::unique_ptr<juce::AudioProcessorEditor>& editor)
{
    // JUCE's X11 embedding answers a resize of the plug-in's window with an asynchronous
    // call on itself; let those run while the window still exists, or a slow machine
    // can deliver one after it is gone.
    pumpMessages();
    instance.editorBeingDeleted (editor.get());
    editor.reset();
    pumpMessages();
}
} // namespace

TEST_F (HostedPluginTest, EditorOpensResizesAndReopensAtTheStoredWidth)
{
    if (! canShowWindows())
        GTEST_SKIP() << "no display to put the plug-in's window on";

    ASSERT_EQ (storedEditorWidth (*plugin), 0) << "a fresh instance has no width stored";

    auto editor = openEditor (*plugin);
    ASSERT_NE (editor, nullptr);
    EXPECT_TRUE (editor->isOnDesktop());
    EXPECT_EQ (editor->getBounds().withZeroOrigin(), juce::Rectangle<int> (0, 0, 620, 510));
    EXPECT_EQ (storedEditorWidth (*plugin), 620);

    editor->setSize (930, 765);
    pumpMessages();
    EXPECT_EQ (editor->getBounds().withZeroOrigin(), juce::Rectangle<int> (0, 0, 930, 765));
    EXPECT_EQ (storedEditorWidth (*plugin), 930);

    // Sizes the plug-in cannot take are brought back within its limits and ratio.
    const juce::Point<int> requests[] = { { 2000, 500 }, { 300, 300 }, { 3000, 3000 }, { 500, 1000 } };
    for (const auto request : requests)
    {
        editor->setSize (request.x, request.y);
        pumpMessages (50);
        SCOPED_TRACE (request.toString());
        test_common::expectWithinLimitsAndRatio (editor->getBounds(), 1.0); // whole units
        EXPECT_EQ (storedEditorWidth (*plugin), editor->getWidth());
    }

    editor->setSize (800, 658);
    pumpMessages();
    EXPECT_EQ (storedEditorWidth (*plugin), 800);

    closeEditor (*plugin, editor);
    EXPECT_EQ (storedEditorWidth (*plugin), 800) << "closing keeps the width";

    auto next = openEditor (*plugin);
    ASSERT_NE (next, nullptr);
    EXPECT_EQ (next->getBounds().withZeroOrigin(), juce::Rectangle<int> (0, 0, 800, 658));
    EXPECT_EQ (storedEditorWidth (*plugin), 800);
    closeEditor (*plugin, next);
}

TEST_F (HostedPluginTest, AWidthRestoredFromAProjectSizesTheEditor)
{
    if (! canShowWindows())
        GTEST_SKIP() << "no display to put the plug-in's window on";

    auto editor = openEditor (*plugin);
    ASSERT_NE (editor, nullptr);
    editor->setSize (527, 434);
    pumpMessages();
    closeEditor (*plugin, editor);

    juce::MemoryBlock state;
    plugin->getStateInformation (state);

    auto reopened = HostedPlugin::createInstance (sampleRate, blockSize);
    ASSERT_NE (reopened, nullptr);
    reopened->setStateInformation (state.getData(), (int) state.getSize());

    auto restored = openEditor (*reopened);
    ASSERT_NE (restored, nullptr);
    EXPECT_EQ (restored->getBounds().withZeroOrigin(), juce::Rectangle<int> (0, 0, 527, 434));
    closeEditor (*reopened, restored);
}
