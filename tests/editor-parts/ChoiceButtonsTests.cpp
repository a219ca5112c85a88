/*
 * Tests ChoiceButtons, a component that shows one text button per label for a processor parameter.
 * The tests check how the buttons are laid out in a grid, what properties each button has, and
 * that exactly one button is selected when the parameter's value matches a label index. They also
 * check that a click sends a single begin/value/end gesture to the host, and that host changes
 * made on another thread only appear after the message queue is pumped. The remaining cases cover
 * out-of-range values, NaN values, an empty label list, and a queued change that arrives after the
 * component is destroyed.
 */
#include "ChoiceButtons.h"
#include "PartsTestUtils.h"
#include "TonvaleProcessor.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using parts_test::click;
using parts_test::HostLog;
using parts_test::setPlain;
using parts_test::textButtonAt;

// Builds labels "L0" to "L<count-1>"; a count of zero gives an empty array.
juce::StringArray labels (int count)
{
    juce::StringArray result;

    for (int i = 0; i < count; ++i)
        result.add ("L" + juce::String (i));

    return result;
}

// Collects the child indices whose toggle state is on, in child order, so a single selection
// compares equal to a one-element vector.
std::vector<int> selectedIndices (ChoiceButtons& choices)
{
    std::vector<int> selected;

    for (int i = 0; i < choices.getNumChildComponents(); ++i)
        if (textButtonAt (choices, i).getToggleState())
            selected.push_back (i);

    return selected;
}

// Each test gets a fresh processor. The processor must stay declared above root, because root is
// bound to the processor's member when the fixture is constructed.
class ChoiceButtonsTest : public ::testing::Test
{
protected:
    TonvaleProcessor processor;
    juce::AudioParameterChoice& root = *processor.rootParam;
};
} // namespace

TEST_F (ChoiceButtonsTest, GridLayout)
{
    using R = juce::Rectangle<int>;

    struct Case
    {
        const char* what;
        int labelCount, columns, width, height;
        std::vector<R> expected;
    };

    // Twelve equal columns in 488 units: (488 - 11 gaps of 4) / 12 = 37 wide, so each button
    // starts 41 units after the previous one.
    std::vector<R> rootRow;
    for (int i = 0; i < 12; ++i)
        rootRow.push_back ({ 41 * i, 0, 37, 30 });

    // Seven columns in 488 units step by (488 + 4) / 7 ≈ 70.29, so the starts 70.29, 140.57 and
    // 210.86 round to 70, 141 and 211. Two rows of 30 with a gap of 4 fill a height of 64.
    std::vector<R> scaleRows;
    for (const auto y : { 0, 34 })
        for (const auto x : { 0, 70, 141, 211, 281, 351, 422 })
            scaleRows.push_back ({ x, y, 66, 30 });

    // In the tie case the step is (130 + 4) / 4 = 33.5, so 33.5 rounds to 34 and 100.5 to 100, and
    // the width 29.5 rounds to 30. In the narrow case the width is clamped to 0, while the starts
    // still step by 10/3 to 0, 3 and 7.
    const Case cases[] {
        { "14 in 7 columns", 14, 7, 488, 64, scaleRows },
        { "12 in 12 columns", 12, 12, 488, 30, rootRow },
        { "3 in 3 columns", 3, 3, 252, 30, { { 0, 0, 81, 30 }, { 85, 0, 81, 30 }, { 171, 0, 81, 30 } } },
        { "ties round to even", 4, 4, 130, 30, { { 0, 0, 30, 30 }, { 34, 0, 30, 30 }, { 67, 0, 30, 30 }, { 100, 0, 30, 30 } } },
        { "short last row, left-aligned", 3, 2, 100, 64, { { 0, 0, 48, 30 }, { 52, 0, 48, 30 }, { 0, 34, 48, 30 } } },
        { "narrower than the gaps", 3, 3, 6, 30, { { 0, 0, 0, 30 }, { 3, 0, 0, 30 }, { 7, 0, 0, 30 } } },
        { "no labels", 0, 3, 252, 30, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ChoiceButtons choices (root, labels (c.labelCount), c.columns);
        // The component is placed at (10, 20), so matching expected bounds that start at 0 shows
        // that button bounds are relative to the component.
        choices.setBounds (10, 20, c.width, c.height);

        ASSERT_EQ (choices.getNumChildComponents(), (int) c.expected.size());

        for (int i = 0; i < choices.getNumChildComponents(); ++i)
        {
            SCOPED_TRACE (i);
            EXPECT_EQ (textButtonAt (choices, i).getBounds(), c.expected[(size_t) i]);
        }
    }
}

TEST_F (ChoiceButtonsTest, EachButtonIsAPlainTextButtonNamedByItsLabel)
{
    const juce::StringArray names { "WHITE", "BLACK", "ALL" };
    ChoiceButtons choices (*processor.layoutParam, names, 3);

    ASSERT_EQ (choices.getNumChildComponents(), 3);

    for (int i = 0; i < 3; ++i)
    {
        auto& button = textButtonAt (choices, i);
        EXPECT_EQ (button.getName(), names[i]);
        EXPECT_EQ (button.getButtonText(), names[i]);
        EXPECT_FALSE (button.getClickingTogglesState());
        EXPECT_EQ (button.getRadioGroupId(), 0);
        EXPECT_TRUE (button.isVisible());
        EXPECT_EQ (choices.getIndexOfChildComponent (&button), i); // later buttons above earlier ones
    }
}

TEST_F (ChoiceButtonsTest, TheCurrentChoiceIsSelectedFromConstruction)
{
    setPlain (root, 5.0f);
    ChoiceButtons choices (root, labels (12), 12);
    EXPECT_EQ (selectedIndices (choices), std::vector<int> { 5 });
}

TEST_F (ChoiceButtonsTest, ClickingAnotherChoiceIsOneGestureAndMovesTheSelectionOnly)
{
    ChoiceButtons choices (root, labels (12), 12);
    choices.setBounds (0, 0, 488, 30);
    ASSERT_EQ (selectedIndices (choices), std::vector<int> { 0 });

    // Every button gets a counter before the click, so a click fired by moving the selection in
    // code would show up on some button other than 3.
    std::vector<std::unique_ptr<parts_test::ClickCounter>> clicks;
    for (int i = 0; i < 12; ++i)
        clicks.push_back (std::make_unique<parts_test::ClickCounter> (textButtonAt (choices, i)));

    // HostLog records the gesture and value messages that root sends to the host during the click.
    HostLog host (root);
    click (textButtonAt (choices, 3));

    EXPECT_EQ (host.events, (std::vector<std::string> { "begin", "value 3", "end" }));
    EXPECT_EQ (root.getIndex(), 3);
    EXPECT_EQ (selectedIndices (choices), std::vector<int> { 3 });

    // Only the user's click reached a listener: moving the selection clicked nothing.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ (clicks[(size_t) i]->clicks, i == 3 ? 1 : 0) << i;
}

TEST_F (ChoiceButtonsTest, ClickingTheSelectedChoiceSendsNothing)
{
    setPlain (root, 7.0f);
    ChoiceButtons choices (root, labels (12), 12);
    choices.setBounds (0, 0, 488, 30);

    HostLog host (root);
    click (textButtonAt (choices, 7));

    EXPECT_TRUE (host.events.empty());
    EXPECT_EQ (root.getIndex(), 7);
    EXPECT_EQ (selectedIndices (choices), std::vector<int> { 7 });
}

TEST_F (ChoiceButtonsTest, SelectionFollowsTheHost)
{
    ChoiceButtons choices (*processor.scaleParam, labels (14), 7);
    // The counter shows that a selection driven by the host never counts as a click.
    parts_test::ClickCounter clicksOnTwo (textButtonAt (choices, 2));

    // On the message thread the change arrives at once.
    setPlain (*processor.scaleParam, 2.0f);
    EXPECT_EQ (selectedIndices (choices), std::vector<int> { 2 });
    EXPECT_EQ (clicksOnTwo.clicks, 0);

    setPlain (*processor.scaleParam, 13.0f);
    EXPECT_EQ (selectedIndices (choices), std::vector<int> { 13 });

    // From another thread (automation) it arrives with the next message-loop pass.
    std::thread host ([this]
                      { setPlain (*processor.scaleParam, 9.0f); });
    // After join the change has been posted but not yet delivered, so the selection stays at 13
    // until the queue is pumped.
    host.join();
    EXPECT_EQ (selectedIndices (choices), std::vector<int> { 13 });
    parts_test::pumpMessages();
    EXPECT_EQ (selectedIndices (choices), std::vector<int> { 9 });
}

TEST_F (ChoiceButtonsTest, AValueOutsideTheLabelsSelectsNone)
{
    // The octave parameter runs from -3 to 3, so it can fall on either side of three labels.
    auto& octave = *processor.octaveParam;
    ChoiceButtons choices (octave, labels (3), 3);

    // The labels cover 0 to 2, so -3, -1 and 3 select nothing. The case for 1 comes after 3 to
    // show that a value back inside the range selects a button again.
    const std::pair<float, std::vector<int>> cases[] {
        { -3.0f, {} },
        { -1.0f, {} },
        { 0.0f, { 0 } },
        { 2.0f, { 2 } },
        { 3.0f, {} },
        { 1.0f, { 1 } },
    };

    for (const auto& [value, expected] : cases)
    {
        SCOPED_TRACE (value);
        setPlain (octave, value);
        EXPECT_EQ (selectedIndices (choices), expected);
    }
}

TEST_F (ChoiceButtonsTest, ANaNFromTheHostSelectsTheChoiceTheHostReadsBack)
{
    // JUCE hands listeners the NaN itself, while the parameter keeps (and reports to the
    // host) a value clamped into its range; the buttons follow the parameter.
    ChoiceButtons choices (root, labels (12), 12);

    // Each NaN bit pattern is paired with the index the test expects. The buttons and
    // processor.getRoot must both agree on that index.
    const std::pair<std::uint32_t, int> cases[] { { 0x7fc00001u, 11 }, { 0x7fc00002u, 11 }, { 0x7fc00004u, 0 } };

    for (const auto& [bits, expected] : cases)
    {
        SCOPED_TRACE (juce::String::toHexString ((juce::int64) bits));
        const auto nan = test_common::nanWithBits (bits);

        // Setting 5 first makes each NaN a change from a known value, both on this thread and on
        // the other thread.
        setPlain (root, 5.0f);
        root.setValueNotifyingHost (nan);
        EXPECT_EQ (selectedIndices (choices), std::vector<int> { expected });
        EXPECT_EQ (processor.getRoot(), expected);

        // From another thread the change arrives through the attachment's queue.
        setPlain (root, 5.0f);
        std::thread host ([this, nan]
                          { root.setValueNotifyingHost (nan); });
        host.join();
        parts_test::pumpMessages();
        EXPECT_EQ (selectedIndices (choices), std::vector<int> { expected });
    }
}

TEST_F (ChoiceButtonsTest, WithoutLabelsParameterChangesDoNothing)
{
    // With no labels there are no children, so a later value change has no button to update.
    ChoiceButtons choices (root, {}, 4);
    choices.setBounds (0, 0, 100, 30);
    setPlain (root, 4.0f);
    EXPECT_EQ (choices.getNumChildComponents(), 0);
}

TEST_F (ChoiceButtonsTest, AfterDestructionHostChangesReachNothing)
{
    // The component is held in a unique_ptr so it can be destroyed after the change is queued but
    // before the queue is pumped.
    auto choices = std::make_unique<ChoiceButtons> (root, labels (12), 12);

    // A change queued from another thread, then the component goes before the queue runs.
    std::thread host ([this]
                      { setPlain (root, 6.0f); });
    host.join();
    choices.reset();
    // The queued change is delivered after destruction. Later changes must still reach the
    // parameter.
    parts_test::pumpMessages();

    setPlain (root, 8.0f);
    EXPECT_EQ (root.getIndex(), 8);
}
