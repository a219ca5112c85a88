// Several editors of the plug-in open at once in one host process, clicked with the X
// server's own pointer. All of the module's editors share one registration with the
// host's run loop, through which the plug-in reads its X events and runs its timers:
// opening and closing editors in any order must leave every open editor hearing the
// mouse and redrawing.

#include "HostDisplay.h"
#include "HostedPlugin.h"
#include "ScreenUser.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <iomanip>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
/** A note message as the test compares them: the status's type and the key. */
struct Note
{
    int type = 0;
    int key = 0;
};

std::ostream& operator<< (std::ostream& os, const Note& n)
{
    return os << (n.type == 0x90 ? "on " : "off ") << n.key;
}

using Notes = std::vector<Note>;

std::string describe (const Notes& notes)
{
    std::ostringstream os;
    os << "[";
    for (size_t i = 0; i < notes.size(); ++i)
        os << (i == 0 ? "" : ", ") << notes[i];
    return os.str() + "]";
}

/** A key of the on-screen keyboard and the note a fresh instance plays for it: the
    default root C, Minor and the white keys, so E, A and B come out flat. */
struct KeyAndNote
{
    int key;
    int note;
};

constexpr std::array<KeyAndNote, 8> keysToPlay { { { 48, 48 }, { 52, 51 }, { 57, 56 }, { 60, 60 }, { 64, 63 }, { 69, 68 }, { 71, 70 }, { 83, 82 } } };

constexpr int editorWidth = 620;
constexpr int editorHeight = 510;

/** Where the editor, at its default 620 by 510, draws a white key below the black keys
    and above its label: the keys span x 28 to 592 and y 346 to 456 in 21 white keys,
    the black keys cover their upper 60 %, and the labels sit in the lowest 22 units. */
juce::Point<int> whiteKeyPoint (int key)
{
    constexpr int whiteIndex[12] { 0, -1, 1, -1, 2, 3, -1, 4, -1, 5, -1, 6 };
    const int index = whiteIndex[key % 12] + 7 * ((key - 48) / 12);
    const double whiteWidth = 564.0 / 21.0;
    return { juce::roundToInt (28.0 + (index + 0.5) * whiteWidth), 346 + 76 };
}

// How the editor paints a white key that plays a note, held and not held.
constexpr std::uint32_t heldKeyColour = 0xa3b4be;
constexpr std::uint32_t playableWhiteKeyColour = 0xe8e8e8;

bool sameColour (std::uint32_t a, std::uint32_t b)
{
    for (int shift : { 0, 8, 16 })
        if (std::abs ((int) ((a >> shift) & 0xff) - (int) ((b >> shift) & 0xff)) > 8)
            return false;
    return true;
}

std::string hex (std::uint32_t colour)
{
    std::ostringstream os;
    os << "#" << std::hex << std::setw (6) << std::setfill ('0') << colour;
    return os.str();
}

void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

/** One track of the host: a hosted instance, its editor when open, and where that
    editor's window goes. */
struct Track
{
    const char* name;
    juce::Point<int> windowPosition;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::unique_ptr<juce::AudioProcessorEditor> editor;

    static constexpr int blockSize = 512;

    /** One block: the notes that come out. */
    Notes processBlock (const juce::MidiBuffer& in = {})
    {
        juce::AudioBuffer<float> audio (2, blockSize);
        audio.clear();
        auto midi = in;
        instance->processBlock (audio, midi);

        Notes notes;
        for (const auto metadata : midi)
        {
            const auto message = metadata.getMessage();
            if (message.isNoteOn())
                notes.push_back ({ 0x90, message.getNoteNumber() });
            else if (message.isNoteOff())
                notes.push_back ({ 0x80, message.getNoteNumber() });
        }
        return notes;
    }
};

class SharedDisplayEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! HostDisplay::available())
            GTEST_SKIP() << "no display to put the plug-in's windows on";

        ASSERT_TRUE (user.isAvailable()) << "the display has no XTest extension";

        const auto screen = user.screenSize();
        ASSERT_GE (screen.x, tracks[1].windowPosition.x + editorWidth) << "the screen is too small for two editors side by side";
        ASSERT_GE (screen.y, tracks[1].windowPosition.y + editorHeight) << "the screen is too small for the editors";
    }

    void TearDown() override
    {
        for (auto& t : tracks)
        {
            if (t.editor != nullptr)
                close (t);
            if (t.instance != nullptr)
                t.instance->releaseResources();
            t.instance.reset();
        }
    }

    void createInstances()
    {
        for (auto& t : tracks)
        {
            if (t.instance != nullptr)
                t.instance->releaseResources();
            t.instance = HostedPlugin::createInstance (48000.0, Track::blockSize);
            ASSERT_NE (t.instance, nullptr) << "could not load " << HostedPlugin::bundle().getFullPathName();
            t.instance->prepareToPlay (48000.0, Track::blockSize);
        }
    }

    /** Opens the plug-in's window the way a host does, at the track's place. */
    void open (Track& t)
    {
        ASSERT_EQ (t.editor, nullptr);
        t.editor.reset (t.instance->createEditorIfNeeded());
        ASSERT_NE (t.editor, nullptr);
        t.editor->setTopLeftPosition (t.windowPosition);
        t.editor->setVisible (true);
        t.editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowIsResizable);
        pumpMessages (200);
        ASSERT_EQ (t.editor->getBounds().withZeroOrigin(), juce::Rectangle<int> (0, 0, editorWidth, editorHeight));
    }

    void close (Track& t)
    {
        // Lets JUCE's asynchronous answers to the window's last resize run while it exists.
        pumpMessages (200);
        t.instance->editorBeingDeleted (t.editor.get());
        t.editor.reset();
        pumpMessages (200);
    }

    /** Where a white key of a track's open editor is on the screen. */
    ScreenUser::Point keyOnScreen (Track& t, int key)
    {
        auto* peer = t.editor->getPeer();
        const auto origin = peer != nullptr ? user.screenOrigin ((unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle())
                                            : std::nullopt;
        if (! origin.has_value())
        {
            ADD_FAILURE() << "the window of " << t.name << " is not on the screen";
            return {};
        }

        const auto point = whiteKeyPoint (key);
        return { origin->x + point.x, origin->y + point.y };
    }

    /** Pumps the message loop until the screen shows a colour at a point, at most five
        seconds (a loaded machine running the sanitizer build can take that long to paint
        a new window); returns the colour shown last. */
    std::uint32_t waitForColour (ScreenUser::Point point, std::uint32_t expected)
    {
        for (int waited = 0; waited < 5000 && ! sameColour (user.colourAt (point), expected); waited += 10)
            pumpMessages (10);
        return user.colourAt (point);
    }

    /** Clicks a key of a track's open editor with the real pointer. Checks that the
        press comes out of that instance's next blocks as the mapped note-on and the
        release as its note-off, that nothing comes out of the other instance, and that
        the editor draws the key held and then released. */
    void clickKey (Track& t, KeyAndNote played)
    {
        ++presses;
        SCOPED_TRACE (std::string ("clicking key ") + std::to_string (played.key) + " in the editor of " + t.name);

        const auto target = keyOnScreen (t, played.key);

        // Also shows that the click aims at the key: it is there, drawn as not held. A
        // window just opened may not have been painted yet.
        const auto shown = waitForColour (target, playableWhiteKeyColour);
        ASSERT_TRUE (sameColour (shown, playableWhiteKeyColour)) << "the screen shows " << hex (shown);

        user.moveTo (target);
        pumpMessages (20);

        Notes heard, elsewhere;
        const auto collect = [&]
        {
            for (auto& track : tracks)
            {
                const auto notes = track.processBlock();
                auto& into = &track == &t ? heard : elsewhere;
                into.insert (into.end(), notes.begin(), notes.end());
            }
        };

        // Waits at most five seconds for a note of the clicked instance.
        const auto waitForNote = [&]
        {
            for (int waited = 0; waited < 5000 && heard.empty(); waited += 10)
            {
                pumpMessages (10);
                collect();
            }
            pumpMessages (20);
            collect();
        };

        user.pressLeft();
        waitForNote();
        const auto onPress = heard;
        heard.clear();

        const auto pressedColour = onPress.empty() ? 0 : waitForColour (target, heldKeyColour);

        user.releaseLeft();

        if (onPress.empty())
        {
            ++lost;
            pumpMessages (50);
            ADD_FAILURE() << "the press was lost: no note came out of " << t.name;
        }
        else
        {
            waitForNote();
            EXPECT_EQ (describe (onPress), describe ({ { 0x90, played.note } }));
            EXPECT_EQ (describe (heard), describe ({ { 0x80, played.note } }));
            EXPECT_TRUE (sameColour (pressedColour, heldKeyColour)) << "while held the key shows " << hex (pressedColour);

            const auto releasedColour = waitForColour (target, playableWhiteKeyColour);
            EXPECT_TRUE (sameColour (releasedColour, playableWhiteKeyColour)) << "once released the key shows " << hex (releasedColour);
        }
        collect();
        EXPECT_TRUE (elsewhere.empty()) << "the other instance played " << describe (elsewhere);
    }

    /** Plays a key into a track's instance as the host, with no input on the display,
        and checks that its open editor draws the key held and then released: the editor
        redraws from its own timer, which the same run loop serves. */
    void playKeyFromHost (Track& t, int key)
    {
        SCOPED_TRACE (std::string ("the host playing key ") + std::to_string (key) + " into " + t.name);
        const auto target = keyOnScreen (t, key);

        juce::MidiBuffer noteOn, noteOff;
        noteOn.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) 100), 0);
        noteOff.addEvent (juce::MidiMessage::noteOff (1, key), 0);

        t.processBlock (noteOn);
        const auto held = waitForColour (target, heldKeyColour);
        EXPECT_TRUE (sameColour (held, heldKeyColour)) << "while held the key shows " << hex (held);

        t.processBlock (noteOff);
        const auto released = waitForColour (target, playableWhiteKeyColour);
        EXPECT_TRUE (sameColour (released, playableWhiteKeyColour)) << "once released the key shows " << hex (released);
    }

    ScreenUser user;
    std::array<Track, 2> tracks { { { "A", { 40, 60 }, {}, {} }, { "B", { 700, 60 }, {}, {} } } };
    int presses = 0;
    int lost = 0;
};
} // namespace

// Each sequence opens and closes the editors of tracks A and B in one order; after every
// step, every open editor gets a click on a key and shows a key the host plays.
TEST_F (SharedDisplayEditorTest, EveryOpenEditorHearsTheMouseAndRedrawsWhateverTheOrderEditorsOpenAndClose)
{
    const char* const sequences[] {
        "open A, open B, close A",
        "open A, open B, close B",
        "open B, open A, close B, close A, open B",
        "open A, open B, close A, open A, close B",
        "open A, open B, close B, open B, close A, open A, close B",
    };

    size_t nextKey = 0;

    for (const auto* sequence : sequences)
    {
        SCOPED_TRACE (sequence);
        createInstances();

        juce::String done;
        for (const auto& step : juce::StringArray::fromTokens (sequence, ",", {}))
        {
            done << (done.isEmpty() ? "" : ",") << step;
            SCOPED_TRACE ("after " + done);

            const auto action = step.trim().upToFirstOccurrenceOf (" ", false, false);
            auto& track = tracks[step.trim().getLastCharacter() == 'A' ? 0 : 1];
            ASSERT_TRUE (action == "open" || action == "close") << step;

            if (action == "open")
                open (track);
            else
                close (track);

            if (HasFatalFailure())
                return;

            for (auto& t : tracks)
                EXPECT_TRUE (t.processBlock().empty()) << t.name << " played a note no one pressed";

            for (auto& t : tracks)
            {
                if (t.editor != nullptr)
                {
                    const auto keyAndNote = keysToPlay[nextKey++ % keysToPlay.size()];
                    clickKey (t, keyAndNote);
                    playKeyFromHost (t, keyAndNote.key);
                }
            }
        }

        for (auto& t : tracks)
            if (t.editor != nullptr)
                close (t);
    }

    EXPECT_EQ (lost, 0) << lost << " of " << presses << " presses were lost";
}
