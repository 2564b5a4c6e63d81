/*
 * Drives one readout with synthetic mouse and key events and checks the parameter's value, the
 * callbacks and the number of undo steps. A gesture previews its value while it runs; it then
 * either ends as a single undo step or is cancelled, which puts the starting value back and
 * records nothing. Typed entry follows the same rule, from beginText through the editor to
 * commitText.
 */
#include "ControlsFixture.h"

#include "pomwick/controls/PaperStyle.h"
#include "pomwick/controls/ParameterReadout.h"

using namespace pomwick;
using pomwick::sound::Id;

namespace
{
// A readout on "bodyLevel" (0..100, step 0.1), 160 x 26.
class Readout : public ControlsFixture
{
protected:
    Readout() { readout->setBounds(0, 0, 160, 26); }

    void dragBy(float up, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        // Offsets are measured from the press point, not from the previous move: the pointer goes
        // up 1 pixel, then on to `up` pixels in all.
        drag(*readout, {80, 13}, {{0, -1}, {0, -up}}, mods);
    }

    bool press(int keyCode, juce::ModifierKeys mods = {})
    {
        return readout->keyPressed(juce::KeyPress(keyCode, mods, 0));
    }

    // Held by pointer so that a test can destroy the readout in the middle of a drag.
    std::unique_ptr<ui::ParameterReadout> readout =
        std::make_unique<ui::ParameterReadout>(*processor, id(Id::bodyLevel), "Level", " %", 1.0);
};
} // namespace

TEST_F(Readout, DragDistanceMapsOntoTheRange)
{
    struct Case
    {
        const char* name;
        float up;
        juce::ModifierKeys mods;
        float expected;
    };
    const auto left = juce::ModifierKeys::leftButtonModifier;
    // A plain drag covers the range of 100 in 400 pixels, so 200 up adds 50 to 25. Shift moves a
    // tenth of that (5), ctrl a quarter (12.5), and 100 down lands exactly on 0.
    const Case cases[] = {
        {"plain", 200, juce::ModifierKeys(left), 75.0f},
        {"shift", 200, juce::ModifierKeys(left | juce::ModifierKeys::shiftModifier), 30.0f},
        {"ctrl", 200, juce::ModifierKeys(left | juce::ModifierKeys::commandModifier), 37.5f},
        {"down", -100, juce::ModifierKeys(left), 0.0f},
    };
    for (const auto& c : cases)
    {
        set(Id::bodyLevel, 25.0f);
        dragBy(c.up, c.mods);
        EXPECT_NEAR(value(Id::bodyLevel), c.expected, 1e-3f) << c.name;
    }
    // One step for each drag; the values set in between add none.
    EXPECT_EQ(undoSteps(), 4);
}

TEST_F(Readout, TravelBeyondTheTopComesBackAtOnce)
{
    set(Id::bodyLevel, 50.0f);
    // Overshoot is dropped, not stored up: 4 pixels give 51, the long move stops at 100, and the 4
    // pixels back take off 1 at once. Were the value worked out from the whole travel, it would
    // stay at 100.
    drag(*readout, {80, 13}, {{0, -4}, {0, -1000}, {0, -996}});
    EXPECT_NEAR(value(Id::bodyLevel), 99.0f, 1e-3f) << "4 pixels back from the top";
}

TEST_F(Readout, AShortPressIsAClickAndWritesNothing)
{
    int clicks = 0;
    readout->onClick = [&] { ++clicks; };
    const float before = value(Id::bodyLevel);
    // Neither move is more than 2 pixels from the press, so it still counts as a click.
    drag(*readout, {80, 13}, {{0, -2}, {2, 0}});
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(value(Id::bodyLevel), before);
    EXPECT_FALSE(readout->isBusy());
    EXPECT_EQ(undoSteps(), 0);
}

TEST_F(Readout, EscapeDuringADragRestoresTheStart)
{
    set(Id::bodyLevel, 40.0f);
    // The last argument leaves the button down, so the drag is still open when Escape arrives. 80
    // pixels add 20 to 40.
    drag(*readout, {80, 13}, {{0, -5}, {0, -80}}, juce::ModifierKeys::leftButtonModifier, false);
    EXPECT_TRUE(readout->isBusy());
    EXPECT_NEAR(value(Id::bodyLevel), 60.0f, 1e-3f);
    EXPECT_TRUE(press(juce::KeyPress::escapeKey));
    EXPECT_FLOAT_EQ(value(Id::bodyLevel), 40.0f);
    EXPECT_FALSE(readout->isBusy());
    EXPECT_EQ(undoSteps(), 0);
}

// An arrow steps by 1 and with shift by 0.1. From 99.5 a step up is cut to 100, then come 99.9 and
// 98.9. The letter and the key sent while disabled are not consumed, so three steps are recorded.
TEST_F(Readout, ArrowsStepAndStopAtTheEnds)
{
    set(Id::bodyLevel, 99.5f);
    EXPECT_TRUE(press(juce::KeyPress::upKey));
    EXPECT_FLOAT_EQ(value(Id::bodyLevel), 100.0f);
    EXPECT_TRUE(press(juce::KeyPress::downKey, juce::ModifierKeys::shiftModifier));
    EXPECT_NEAR(value(Id::bodyLevel), 99.9f, 1e-3f);
    EXPECT_TRUE(press(juce::KeyPress::leftKey));
    EXPECT_NEAR(value(Id::bodyLevel), 98.9f, 1e-3f);
    EXPECT_FALSE(press('a'));
    readout->setEnabled(false);
    EXPECT_FALSE(press(juce::KeyPress::upKey));
    EXPECT_EQ(undoSteps(), 3);
}

TEST_F(Readout, TypedValuesArePlainNumbers)
{
    set(Id::bodyLevel, 25.0f);
    int finished = 0;
    readout->onFinish = [&] { ++finished; };
    readout->beginText();
    EXPECT_EQ(finished, 0) << "opening the entry is not a finish";
    auto& editor = readout->exactEditor();
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(editor.getText(), readout->entryText());

    // A refused text keeps the entry open with an accent outline and writes nothing, so it can be
    // corrected. Spaces around a number are accepted.
    editor.setText("60 %");
    readout->commitText();
    EXPECT_TRUE(editor.isVisible()) << "a unit is refused";
    EXPECT_EQ(editor.findColour(juce::TextEditor::outlineColourId), ui::PaperStyle::accent);
    EXPECT_FLOAT_EQ(value(Id::bodyLevel), 25.0f);

    editor.setText(" 60 ");
    readout->commitText();
    EXPECT_FALSE(editor.isVisible());
    EXPECT_FLOAT_EQ(value(Id::bodyLevel), 60.0f);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(undoSteps(), 1);
}

TEST_F(Readout, StaleEditsAreNotWritten)
{
    set(Id::bodyLevel, 25.0f);
    readout->beginText();
    processor->cancelUiEdit(processor->beginUiEdit()); // another control's edit supersedes the entry
    readout->exactEditor().setText("70");
    // The entry's own edit is no longer the current one, so committing closes the editor and drops
    // the 70.
    readout->commitText();
    EXPECT_FLOAT_EQ(value(Id::bodyLevel), 25.0f);
    EXPECT_FALSE(readout->exactEditor().isVisible());
    EXPECT_EQ(undoSteps(), 0);
}

// Entry text is the value times the scale, and typed text is divided by it again: with scale 100,
// 0.75 shows as 75 and a typed 50 is stored as 0.5.
TEST_F(Readout, ADisplayScaleShowsAndReadsScaledValues)
{
    ui::ParameterReadout scaled(*processor, id(Id::bodySustain), "Sustain", "", 0.01);
    set(Id::bodySustain, 25.0f);
    EXPECT_EQ(scaled.entryText(), "0.2") << "25 x 0.01 with one decimal";
    ui::ParameterReadout hundred(*processor, id(Id::bodyResonance), "Resonance", "", 100.0);
    set(Id::bodyResonance, 2.0f);
    EXPECT_EQ(hundred.entryText(), "200");
    set(Id::bodyResonance, 0.75f);
    EXPECT_EQ(hundred.entryText(), "75");
    hundred.beginText();
    hundred.exactEditor().setText("50");
    hundred.commitText();
    EXPECT_FLOAT_EQ(value(Id::bodyResonance), 0.5f);
}

TEST_F(Readout, ACustomParserCancelsAnUnchangedEntry)
{
    int parsed = 0;
    readout->parseEntry = [&](const juce::String& text) -> std::optional<float>
    {
        ++parsed;
        return text.getFloatValue() * 2.0f;
    };
    set(Id::bodyLevel, 25.0f);
    readout->beginText();
    // Text left as it was opened closes the entry without asking the parser. Otherwise this parser
    // would double the value merely because the entry was opened and closed.
    readout->commitText();
    EXPECT_EQ(parsed, 0);
    EXPECT_FALSE(readout->exactEditor().isVisible());
    readout->beginText();
    readout->exactEditor().setText("20");
    readout->commitText();
    EXPECT_FLOAT_EQ(value(Id::bodyLevel), 40.0f) << "the parser's value, without display scale";
    EXPECT_EQ(undoSteps(), 1);
}

TEST_F(Readout, AltClickResetsInOneStep)
{
    set(Id::bodyLevel, 30.0f);
    const auto alt =
        juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);
    readout->mouseDown(event(*readout, {80, 13}, {80, 13}, alt));
    // The release carries no button, only alt; it must not add a second step or act as a click on
    // top of the reset.
    readout->mouseUp(event(*readout, {80, 13}, {80, 13}, juce::ModifierKeys::altModifier));
    EXPECT_FLOAT_EQ(value(Id::bodyLevel), sound::row(Id::bodyLevel).defaultValue);
    EXPECT_EQ(undoSteps(), 1);
}

TEST_F(Readout, DestructionMidDragRestoresAndCallsNobody)
{
    set(Id::bodyLevel, 40.0f);
    int finished = 0;
    readout->onFinish = [&] { ++finished; };
    drag(*readout, {80, 13}, {{0, -5}, {0, -40}}, juce::ModifierKeys::leftButtonModifier, false);
    // Destroying the readout cancels the open drag, which restores 40 and reports the finish once.
    readout.reset();
    EXPECT_FLOAT_EQ(value(Id::bodyLevel), 40.0f);
    EXPECT_EQ(finished, 1) << "only the press's own cancel";
    EXPECT_EQ(undoSteps(), 0);
}
