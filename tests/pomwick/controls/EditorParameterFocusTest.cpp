/*
 * Checks which parameter readout the focus area shows as the pointer enters or presses controls,
 * or as a parameter is selected by id. A control leads to a parameter through its component ID or
 * a "parameterId" property, its own or a parent's, and the area then shows a readout that it
 * creates once per parameter and keeps. Clearing or switching hides a readout but leaves it
 * cached. A readout in the middle of a drag holds its place until the release.
 */
#include "ControlsFixture.h"

#include "pomwick/controls/EditorParameterFocus.h"

using namespace pomwick;
using pomwick::sound::Id;

namespace
{
// A sound panel with the focus area and a few controls in it.
class Focus : public ControlsFixture
{
protected:
    Focus()
    {
        panel.setBounds(0, 0, 600, 400);
        panel.addAndMakeVisible(focus);
        focus.setBounds(400, 10, 180, 26);
        for (auto* c : std::initializer_list<juce::Component*>{&attack, &group, &pageButton})
            panel.addAndMakeVisible(c);
        attack.setComponentID(id(Id::bodyAttack));
        // The group names its parameter by property and inner names none, so pointing at inner has
        // to search upwards.
        group.getProperties().set("parameterId", id(Id::bodyCutoff));
        group.addAndMakeVisible(inner);
        pageButton.setComponentID("wave-page");
    }

    // An empty string stands for no readout, which lets tests compare ids without a null check.
    juce::String shownId() const
    {
        return focus.shown() == nullptr ? juce::String() : juce::String(focus.shown()->parameterId());
    }

    // The handler called is the focus area's, not the control's; the event's component tells it
    // what is under the pointer.
    void enter(juce::Component& c) { focus.mouseEnter(event(c, {1, 1}, {1, 1})); }

    juce::Component panel;
    ui::EditorParameterFocus focus{*processor, panel};
    juce::Slider attack;
    juce::Component group, inner;
    juce::TextButton pageButton{"Wave"};
};
} // namespace

TEST_F(Focus, TitlesAndUnitsComeFromTheIds)
{
    struct Case
    {
        Id parameter;
        const char* title;
        const char* unit;
    };
    // The unit depends on the whole id and not on the title: four of these are called "Cutoff",
    // one in Hz and three in octaves.
    const Case cases[] = {
        {Id::bodyAttack, "Attack", " ms"},
        {Id::bodyResonance, "Q", " Q"},
        {Id::bodyCutoff, "Cutoff", " Hz"},
        {Id::bodyVelocityCutoff, "Cutoff", " oct"},
        {Id::pressureCutoff, "Cutoff", " oct"},
        {Id::sketchBodyCutoff, "Cutoff", " oct"},
        {Id::sampleFine, "Fine", " cents"},
        {Id::sampleGain, "Gain", " dB"},
        {Id::objectLoopSeam, "Object loop seam", " ms"},
        {Id::wheelPhase, "Phase", " deg"},
        {Id::fxFlangeRate, "Rate", " Hz"},
        {Id::bodySustain, "Sustain", "%"},
        {Id::gestureDepth, "XY assignment depth", "%"},
        {Id::bodyFilter, "Wave filter enabled", ""},
    };
    for (const auto& c : cases)
    {
        // False selects the readout without opening its typed entry.
        focus.select(id(c.parameter), false);
        ASSERT_NE(focus.shown(), nullptr) << id(c.parameter);
        EXPECT_EQ(shownId(), id(c.parameter));
        EXPECT_EQ(focus.shown()->title(), c.title) << id(c.parameter);
        EXPECT_EQ(focus.shown()->unitText(), c.unit) << id(c.parameter);
        EXPECT_TRUE(focus.shown()->isVisible());
    }
    // The ids all differ, so there is one cached readout for each case.
    EXPECT_EQ(focus.cached(), std::size(cases));
}

TEST_F(Focus, NamesAreShortenedAndOnlySoundParametersCount)
{
    // titleFor hands back this long name uncut; the limit of 32 is checked on the readout's title
    // instead.
    EXPECT_EQ(
        ui::EditorParameterFocus::titleFor("someVeryLongThing", "A name far longer than thirty-two letters"),
        "A name far longer than thirty-two letters");
    focus.select(id(Id::bodyFilter), false);
    EXPECT_LE(focus.shown()->title().length(), 32);

    // None of these four, null included, names a sound parameter, so the readout stays and no
    // cache entry is added.
    focus.select("pace", false);
    focus.select("masterTrim", false);
    focus.select("noSuchThing", false);
    focus.select(nullptr, false);
    EXPECT_EQ(shownId(), id(Id::bodyFilter));
    EXPECT_EQ(focus.cached(), 1u);

    focus.setVisible(false);
    focus.select(id(Id::bodyAttack), false);
    EXPECT_EQ(shownId(), id(Id::bodyFilter)) << "a hidden area selects nothing";
}

TEST_F(Focus, PointingRoutesToWhatAControlEdits)
{
    enter(attack);
    EXPECT_EQ(shownId(), id(Id::bodyAttack));
    EXPECT_EQ(focus.shown()->unitText(), " ms") << "a slider without a suffix";
    // The suffix is read when a readout is created. This one already exists and clear does not
    // drop it, so the new suffix has no effect.
    attack.setTextValueSuffix(" msec");
    focus.clear();
    enter(attack);
    EXPECT_EQ(focus.shown()->unitText(), " ms") << "the cached readout keeps its unit";

    enter(inner);
    EXPECT_EQ(shownId(), id(Id::bodyCutoff)) << "a parent's parameterId property";
    enter(pageButton);
    EXPECT_EQ(shownId(), id(Id::bodyCutoff)) << "nothing to edit: unchanged";
    // Moving the pointer onto the readout itself must not lose it, or it could not be used.
    enter(*focus.shown());
    EXPECT_EQ(shownId(), id(Id::bodyCutoff));

    juce::Slider decay;
    decay.setComponentID(id(Id::bodyDecay));
    // Set before the first visit this time, so the new readout takes " msec" over the unit known
    // for the id.
    decay.setTextValueSuffix(" msec");
    panel.addAndMakeVisible(decay);
    enter(decay);
    EXPECT_EQ(focus.shown()->unitText(), " msec") << "the slider's suffix";
    // Attack, cutoff and decay; the page button added nothing.
    EXPECT_EQ(focus.cached(), 3u);
    enter(attack);
    EXPECT_EQ(focus.cached(), 3u) << "reused";
}

TEST_F(Focus, ABusyReadoutIsNotSwitched)
{
    focus.select(id(Id::bodyLevel), false);
    auto* level = focus.shown();
    // Without the release the readout stays in its drag, which is what makes it busy.
    drag(*level, {80, 13}, {{0, -5}, {0, -20}}, juce::ModifierKeys::leftButtonModifier, false);
    ASSERT_TRUE(level->isBusy());
    enter(attack);
    EXPECT_EQ(focus.shown(), level);
    focus.select(id(Id::bodyLevel), false);
    EXPECT_EQ(focus.shown(), level) << "its own parameter again is fine";
    // The release comes where the drag ended, 20 above the press: 13 - 20 = -7. After it, pointing
    // at another control works again.
    level->mouseUp(event(*level, {80, -7}, {80, 13}, {}));
    enter(attack);
    EXPECT_EQ(shownId(), id(Id::bodyAttack));
    EXPECT_FALSE(level->isVisible());
}

TEST_F(Focus, PageButtonsClearUnlessThePressEditsAParameter)
{
    focus.select(id(Id::bodyLevel), false);
    // The page button edits no parameter. Entering it changes nothing, but pressing it clears the
    // area.
    focus.mouseDown(event(pageButton, {1, 1}, {1, 1}));
    EXPECT_EQ(focus.shown(), nullptr);

    juce::TextButton viewSwitch;
    viewSwitch.setComponentID("object-view-shape");
    // The property gives this button a parameter although its component ID does not, so the press
    // selects that parameter instead of clearing.
    viewSwitch.getProperties().set("parameterId", id(Id::sampleFine));
    panel.addAndMakeVisible(viewSwitch);
    focus.select(id(Id::bodyLevel), false);
    focus.mouseDown(event(viewSwitch, {1, 1}, {1, 1}));
    EXPECT_EQ(shownId(), id(Id::sampleFine));
}

TEST_F(Focus, ExactEntryOpensTheTypedEntry)
{
    focus.select(id(Id::bodyDecay), true);
    ASSERT_NE(focus.shown(), nullptr);
    EXPECT_TRUE(focus.shown()->exactEditor().isVisible());
    // Closing the typed entry this way commits nothing, so no undo step appears below.
    focus.clear();
    EXPECT_EQ(focus.shown(), nullptr);
    EXPECT_EQ(undoSteps(), 0);
}
