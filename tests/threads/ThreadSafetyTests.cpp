// One thread plays the host's audio thread: blocks of notes and controllers through
// processBlock under the callback lock, with automation now and then. Meanwhile the
// test's own thread does what the message thread does: opens editors, clicks the keys
// of their keyboard and their buttons, resizes them, delivers display frames, paints,
// changes parameters, saves and restores state, and closes them again.
#include "MessagePump.h"
#include "TestDesktop.h"
#include "TonvaleEditor.h"
#include "TonvaleProcessorTestAccess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
constexpr int blockSize = 128;

void collect (juce::Component& component, std::vector<juce::Component*>& clickable, KeyboardView*& keyboard)
{
    for (auto* child : component.getChildren())
    {
        if (auto* view = dynamic_cast<KeyboardView*> (child))
            keyboard = view;
        else if (dynamic_cast<juce::Button*> (child) != nullptr)
            clickable.push_back (child);
        collect (*child, clickable, keyboard);
    }
}

// A bounded number: the audio thread keeps posting parameter updates, so the queue
// need never run dry.
void pumpMessages()
{
    test_common::pumpMessages (50);
}

/** The host's audio thread: runs until stopped, counting its blocks. */
class AudioThread final
{
public:
    explicit AudioThread (TonvaleProcessor& p)
        : processor (p),
          thread ([this]
                  { run(); })
    {
    }

    ~AudioThread()
    {
        stop = true;
        thread.join();
    }

    int blocksDone() const { return blocks.load(); }

private:
    void run()
    {
        juce::AudioBuffer<float> audio (2, blockSize);
        juce::MidiBuffer midi;
        midi.ensureSize (4096);
        juce::Random random (42);

        while (! stop)
        {
            midi.clear();
            for (int i = 0; i < 6; ++i)
            {
                const int channel = 1 + random.nextInt (2);
                const int key = 36 + random.nextInt (60);
                const auto message = random.nextBool() ? juce::MidiMessage::noteOn (channel, key, (juce::uint8) 100)
                                                       : juce::MidiMessage::noteOff (channel, key);
                midi.addEvent (message, random.nextInt (blockSize));
            }
            if (random.nextInt (40) == 0)
                midi.addEvent (juce::MidiMessage::allNotesOff (1), blockSize - 1);

            // Hosts deliver automation on the audio thread, just before the block.
            if (random.nextInt (10) == 0)
            {
                auto* parameter = processor.getParameters()[random.nextInt (4)];
                parameter->setValueNotifyingHost (random.nextFloat());
            }

            {
                const juce::ScopedLock lock (processor.getCallbackLock());
                processor.processBlock (audio, midi);
            }
            ++blocks;
        }
    }

    TonvaleProcessor& processor;
    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::thread thread;
};

/** Counts the notes that the on-screen keyboard plays, on the message thread. */
struct OnScreenNotes final : public juce::MidiKeyboardState::Listener
{
    void handleNoteOn (juce::MidiKeyboardState*, int, int, float) override
    {
        if (juce::MessageManager::existsAndIsCurrentThread())
            ++count;
    }

    void handleNoteOff (juce::MidiKeyboardState*, int, int, float) override {}

    std::atomic<int> count { 0 };
};

/** One editor's life on the message thread, from opening to closing. */
void useAnEditor (TonvaleProcessor& processor, juce::Random& random, std::vector<juce::MemoryBlock>& savedStates)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);

    {
        TestDesktop desktop (*editor);
        auto& peer = desktop.peer();

        std::vector<juce::Component*> buttons;
        KeyboardView* keyboard = nullptr;
        collect (*editor, buttons, keyboard);
        ASSERT_NE (keyboard, nullptr);
        ASSERT_FALSE (buttons.empty());

        const auto pointOnKeyboard = [&]
        {
            const auto area = keyboard->getLocalBounds().toFloat();
            const juce::Point<float> local (area.getX() + random.nextFloat() * area.getWidth(),
                                            area.getY() + random.nextFloat() * area.getHeight());
            return desktop.getLocalPoint (keyboard, local);
        };

        for (int action = 0; action < 40; ++action)
        {
            switch (random.nextInt (8))
            {
                case 0:
                case 1:
                    peer.click (pointOnKeyboard(), random.nextBool() ? std::optional (pointOnKeyboard()) : std::nullopt);
                    break;
                case 2:
                {
                    auto* button = buttons[(size_t) random.nextInt ((int) buttons.size())];
                    peer.click (desktop.getLocalPoint (button, button->getLocalBounds().getCentre().toFloat()));
                    break;
                }
                case 3:
                {
                    auto* parameter = processor.getParameters()[random.nextInt (4)];
                    parameter->beginChangeGesture();
                    parameter->setValueNotifyingHost (random.nextFloat());
                    parameter->endChangeGesture();
                    break;
                }
                case 4:
                {
                    juce::MemoryBlock state;
                    processor.getStateInformation (state);
                    savedStates.push_back (state);
                    const auto& earlier = savedStates[(size_t) random.nextInt ((int) savedStates.size())];
                    processor.setStateInformation (earlier.getData(), (int) earlier.getSize());
                    break;
                }
                case 5:
                    editor->setSize (TonvaleEditor::minimumWidth + random.nextInt (TonvaleEditor::maximumWidth - TonvaleEditor::minimumWidth),
                                     editor->getHeight());
                    desktop.setSize (editor->getWidth(), editor->getHeight());
                    break;
                case 6:
                    (void) desktop.createComponentSnapshot (desktop.getLocalBounds());
                    break;
                default:
                    peer.frame();
                    pumpMessages();
                    break;
            }
        }

        // Closing with a key still held releases it, as the host's window close does.
        peer.mouseEvent (pointOnKeyboard(), true);
        peer.frame();
    }

    processor.editorBeingDeleted (editor.get());
}
} // namespace

TEST (ThreadSafety, AudioThreadAgainstEditorsParametersAndState)
{
    TonvaleProcessor processor;
    processor.prepareToPlay (48000.0, blockSize);

    OnScreenNotes onScreenNotes;
    processor.keyboardState.addListener (&onScreenNotes);

    juce::Random random (7);
    std::vector<juce::MemoryBlock> savedStates;
    int blocksSeen = 0;

    {
        AudioThread audio (processor);

        for (int session = 0; session < 12; ++session)
        {
            useAnEditor (processor, random, savedStates);
            pumpMessages();
        }

        // The audio thread really ran alongside, not only before or after.
        blocksSeen = audio.blocksDone();
    }

    processor.keyboardState.removeListener (&onScreenNotes);

    EXPECT_GT (blocksSeen, 12);
    EXPECT_GT (onScreenNotes.count.load(), 12) << "the clicks did not reach the keyboard view";
    EXPECT_EQ (TonvaleProcessorTestAccess::checkNoteMemory (processor), "");
    EXPECT_EQ (processor.getActiveEditor(), nullptr);
}
