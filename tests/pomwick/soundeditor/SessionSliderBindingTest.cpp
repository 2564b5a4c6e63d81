/*
 * Checks the binding between a slider and the session's master trim, in both directions. Mouse and
 * text input on the slider become session edits that change the trim, and a trim changed elsewhere
 * moves the slider. A press opens an edit and the release completes it; a newer edit supersedes
 * it, and destroying the binding cancels it. Trim edits stay out of the undo history, so the
 * fixture first records one sketch edit to compare against.
 */
#include "SoundEditorFixture.h"

#include "pomwick/soundeditor/SessionSliderBinding.h"

using pomwick::ui::SessionSliderBinding;

namespace
{
class MasterBinding : public SoundEditorFixture
{
protected:
    MasterBinding()
    {
        slider.setSliderStyle(juce::Slider::LinearHorizontal);
        slider.setTextBoxStyle(juce::Slider::TextBoxAbove, false, 80, 14);
        // The 14 px text box lies at the top of the 40 px height, so the mouse events at y 30 used
        // below land on the track.
        slider.setBounds(0, 0, 240, 40);
        // An undoable edit first, so that "no undo step" is seen as an unchanged history.
        const auto edit = processor->beginUiEdit();
        processor->previewUiParameter(edit, sketchId(), 0.6f);
        processor->commitUiEdit(edit);
    }

    void setTrim(float dB)
    {
        auto* p = processor->parameters().getParameter(masterId());
        // setValueNotifyingHost takes a normalised value from 0 to 1, so the decibels are
        // converted first. This path goes round the slider and opens no session edit.
        p->setValueNotifyingHost(p->convertTo0to1(dB));
    }

    juce::Slider slider;
    // The initialiser runs before the constructor body, so the binding is already attached when
    // the style and bounds are set. It is declared after the slider and therefore destroyed before
    // it, while its reference is still valid.
    std::unique_ptr<SessionSliderBinding> binding =
        std::make_unique<SessionSliderBinding>(*processor, slider);
};
} // namespace

TEST_F(MasterBinding, TakesTheTrimsRangeTextsAndName)
{
    EXPECT_EQ(slider.getComponentID(), "masterTrim");
    EXPECT_EQ(slider.getTitle(), "Master trim, decibels");
    EXPECT_DOUBLE_EQ(slider.getMinimum(), -12.0);
    EXPECT_DOUBLE_EQ(slider.getMaximum(), 12.0);
    EXPECT_NEAR(slider.getInterval(), 0.1, 1e-6);
    setTrim(2.5f);
    EXPECT_NEAR(slider.getValue(), 2.5, 1e-4) << "the slider follows the trim";
    EXPECT_EQ(slider.getTextFromValue(2.5), "+2.5 dB");
}

TEST_F(MasterBinding, TypedValuesAreSessionEditsAndTextWithoutANumberIsRefused)
{
    type(slider, "-3");
    EXPECT_NEAR(parameter(masterId()), -3.0f, 1e-4f);
    EXPECT_FALSE(binding->isEditing());
    EXPECT_TRUE(processor->canUndo());
    EXPECT_FALSE(processor->canRedo());
    // If the typed value had made an undo step, this call would take back the trim. Instead it
    // takes back the sketch edit from the constructor, from 0.6 to 0.25.
    processor->undo();
    EXPECT_NEAR(parameter(masterId()), -3.0f, 1e-4f) << "undo leaves the trim alone";
    EXPECT_NEAR(parameter(sketchId()), 0.25f, 1e-4f);

    // "%40" holds a number but does not begin with one, so it is refused like plain letters. The
    // box must then show the current value again, or it would disagree with the trim.
    for (const char* text : {"abc", "%40", "", "dB"})
    {
        type(slider, text);
        EXPECT_NEAR(parameter(masterId()), -3.0f, 1e-4f) << text;
        EXPECT_EQ(valueBox(slider)->getText(), "-3.0 dB") << text;
    }
    type(slider, "+20 dB");
    EXPECT_NEAR(parameter(masterId()), 12.0f, 1e-4f) << "kept within the range";
}

TEST_F(MasterBinding, AltClickAndDoubleClickResetToZeroDecibels)
{
    const std::pair<const char*, std::function<void()>> resets[] = {
        {"Alt-click",
         [&]
         {
             const juce::ModifierKeys alt(juce::ModifierKeys::altModifier |
                                          juce::ModifierKeys::leftButtonModifier);
             slider.mouseDown(event(slider, {200, 30}, alt));
             slider.mouseUp(event(slider, {200, 30}, juce::ModifierKeys(juce::ModifierKeys::altModifier)));
         }},
        {"double-click",
         [&] {
             slider.mouseDoubleClick(event(slider, {200, 30}, {}, 2));
         }},
    };
    for (const auto& [what, reset] : resets)
    {
        // Starting from 6 dB makes the reset visible, since a reset that did nothing would fail
        // the check for zero.
        setTrim(6.0f);
        reset();
        EXPECT_NEAR(parameter(masterId()), 0.0f, 1e-4f) << what;
        EXPECT_FALSE(binding->isEditing()) << what;
        EXPECT_TRUE(processor->canUndo()) << what;
        EXPECT_FALSE(processor->canRedo()) << what;
    }
}

TEST_F(MasterBinding, AClickWithoutADragIsOneCompleteEdit)
{
    setTrim(0.0f);
    // The press alone moves the value: x 200 of 240 is right of the middle, so the trim rises
    // above 0 dB before any drag.
    slider.mouseDown(event(slider, {200, 30}));
    EXPECT_TRUE(binding->isEditing());
    slider.mouseUp(event(slider, {200, 30}, {}));
    EXPECT_FALSE(binding->isEditing());
    EXPECT_GT(parameter(masterId()), 1.0f);
}

TEST_F(MasterBinding, ASupersededDragWritesNothingMore)
{
    setTrim(0.0f);
    slider.mouseDown(event(slider, {120, 30}));
    const auto other = processor->beginSessionEdit(); // another change takes over
    processor->previewSessionValue(other, 4.0f);
    processor->commitSessionEdit(other);
    // This event is built by hand because a drag needs its own press position, {120, 30}, and the
    // final flag that says the mouse has moved.
    juce::MouseEvent drag(juce::Desktop::getInstance().getMainMouseSource(), {230, 30},
                          juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &slider,
                          &slider, juce::Time::getCurrentTime(), {120, 30}, juce::Time::getCurrentTime(), 1,
                          true);
    // The slider's own edit was replaced by the newer one, so this move far to the right must not
    // overwrite the 4 dB, and neither must the release that follows.
    slider.mouseDrag(drag);
    EXPECT_NEAR(parameter(masterId()), 4.0f, 1e-4f);
    EXPECT_NEAR(slider.getValue(), 4.0, 1e-4) << "the slider shows the trim again";
    slider.mouseUp(event(slider, {230, 30}, {}));
    EXPECT_NEAR(parameter(masterId()), 4.0f, 1e-4f);
}

TEST_F(MasterBinding, DestructionCancelsAnOpenDrag)
{
    setTrim(1.0f);
    slider.mouseDown(event(slider, {230, 30}));
    // The press has already previewed a high trim. No release follows, so destroying the binding
    // has an open edit to cancel and the trim falls back to 1 dB.
    EXPECT_GT(parameter(masterId()), 5.0f);
    binding.reset();
    EXPECT_NEAR(parameter(masterId()), 1.0f, 1e-4f);
}
