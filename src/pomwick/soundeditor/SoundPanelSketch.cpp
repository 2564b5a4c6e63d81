// The sound panel's Sketch page in its texture view: what the performed sketch moves (object
// texture and pitch, their depths, the tone depths) and the pace, over a plot of the stored sketch.
// The page's XY mapping view is the GestureEditor.

#include "pomwick/controls/ButtonEditBinding.h"
#include "pomwick/controls/ComboEditBinding.h"
#include "pomwick/controls/EditorParameterFocus.h"
#include "pomwick/controls/Field.h"
#include "pomwick/controls/PaperStyle.h"
#include "pomwick/controls/ParameterReadout.h"
#include "pomwick/controls/SliderEditBinding.h"
#include "pomwick/controls/WorkshopHandles.h"
#include "pomwick/controls/WorkshopOptions.h"
#include "pomwick/controls/WorkshopSurface.h"
#include "pomwick/core/PomwickProcessor.h"
#include "pomwick/soundeditor/GestureEditor.h"
#include "pomwick/soundeditor/ModulationEditor.h"
#include "pomwick/soundeditor/PageText.h"
#include "pomwick/soundeditor/PerformanceEditor.h"
#include "pomwick/soundeditor/SectionButton.h"
#include "pomwick/soundeditor/SketchPicture.h"
#include "pomwick/soundeditor/SoundPanel.h"
#include "pomwick/soundeditor/UtilityEditor.h"

#include <algorithm>

namespace pomwick::ui
{
// Builds the texture view's controls from the values already in model, ties them to their
// parameters and adds them hidden; showSketchPage later decides what is seen. Fields must exist
// before they are bound, and sketchOptions must exist before controls are handed to it.
void SoundPanel::buildSketchPage()
{
    using sound::Id;
    textureDepth = field(pageText::textureDepth, 0, 100, 1, model.textureDepth, "%");
    pitchDepth = field(pageText::pitchDepth, 0, 12, 0.1, model.pitchDepth, " semitones");
    // The two tone depths are signed, so a sketch can push the tone either way from its set value,
    // while the object and pitch depths start at zero.
    waveToneDepth = field(pageText::waveToneDepth, -5, 5, 0.01, model.waveToneDepth, " oct");
    utilityToneDepth = field(pageText::utilityToneDepth, -5, 5, 0.01, model.utilityToneDepth, " oct");
    textureField = field(pageText::texture, 25, 220, 1, model.texture, " ms");
    bindSlider(*textureDepth, Id::sketchObjectDepth);
    bindSlider(*pitchDepth, Id::sketchPitchDepth);
    bindSlider(*waveToneDepth, Id::sketchBodyCutoff);
    bindSlider(*utilityToneDepth, Id::sketchUtilityCutoff);
    waveToneDepth->slider().setTooltip(pageText::waveToneHelp);
    utilityToneDepth->slider().setTooltip(pageText::utilityToneHelp);
    // This slider is bound by parameter name instead of through bindSlider. The binding goes into
    // sliderBindings because it must live on after this method returns.
    sliderBindings.push_back(
        std::make_unique<SliderEditBinding>(processor, "texture", textureField->slider()));

    objectTextureToggle.setName(pageText::objectTexture);
    objectTextureToggle.setButtonText(pageText::objectTexture);
    // Setting the state without notification keeps the building of the page from counting as a
    // click.
    objectTextureToggle.setToggleState(model.objectMovement, juce::dontSendNotification);
    objectTextureToggle.onClick = [this]
    {
        // The model is written before the refresh because showSketchPage reads
        // model.objectMovement to decide whether the texture depth can be edited. The pitch toggle
        // below follows the same order.
        model.objectMovement = objectTextureToggle.getToggleState();
        updateVisibility();
    };
    pitchToggle.setName(pageText::pitch);
    pitchToggle.setButtonText(pageText::pitch);
    pitchToggle.setToggleState(model.pitchMovement, juce::dontSendNotification);
    pitchToggle.onClick = [this]
    {
        model.pitchMovement = pitchToggle.getToggleState();
        updateVisibility();
    };
    addChildComponent(objectTextureToggle);
    addChildComponent(pitchToggle);
    bindButton(objectTextureToggle, Id::sketchObject);
    bindButton(pitchToggle, Id::sketchPitch);

    // JUCE combo boxes reserve id 0 for "nothing selected", so ids start at 1. model.pace holds
    // this id, not the array index: the first pace is stored as 1.
    for (std::size_t i = 0; i < pageText::paces.size(); ++i)
        paceBox.addItem(pageText::paces[i], static_cast<int>(i) + 1);
    paceBox.setName(pageText::playbackPace);
    paceBox.setSelectedId(model.pace, juce::dontSendNotification);
    paceBox.onChange = [this] { model.pace = paceBox.getSelectedId(); };
    addChildComponent(paceBox);
    bindCombo(paceBox, "pace");

    styleSection(sketchSection, pageText::texture, "sketch-page");
    sketchSection.setTooltip(pageText::xyMappingHelp);
    sketchSection.onClick = [this]
    {
        // Flipping to the mapping view hides this button as well, so the way back is
        // gestureEditor's onShowTexture callback, set in buildPageEditors.
        xyMapping = !xyMapping;
        sketchSection.setButtonText(xyMapping ? pageText::xyMapping : pageText::texture);
        updateVisibility();
    };
    addChildComponent(sketchSection);
    styleSection(textureSection, pageText::texture, {});
    textureSection.getProperties().set("paperSection", true);
    // This button has no click handler here. It marks the view that is already open, and it is
    // shown only in that view, so its state is set once.
    textureSection.setToggleState(true, juce::dontSendNotification);
    addChildComponent(textureSection);

    sketchOptions = std::make_unique<WorkshopOptions>(*this, pageText::more);
    addChildComponent(*sketchOptions);
    sketchOptions->add(objectTextureToggle, pageText::objectMovement);
    sketchOptions->add(pitchToggle, pageText::pitchMovement);
    sketchOptions->add(paceBox, pageText::playbackPace);
    // Unlike the three controls above, the tone depths are added with an empty caption, because
    // each field already carries its own.
    for (auto* tone : {waveToneDepth.get(), utilityToneDepth.get()})
    {
        showCompact(*tone);
        tone->onSelect = [this](Field* clicked) { toggleExpanded(clicked); };
        tone->getProperties().set("selfLabelled", true);
        sketchOptions->add(*tone, {});
    }
}

// Creates the editors that fill whole pages, adds them hidden and routes their parameter focus to
// the panel's one focus object. showPageEditors later picks which of them is visible.
void SoundPanel::buildPageEditors()
{
    // The lambda captures the panel and looks up focus when it is called, so focus has to be valid
    // by the time an editor first reports a parameter, not necessarily here.
    const auto toFocus = [this](const char* id, bool entry) { focus->select(id, entry, {}); };
    utilityEditor = std::make_unique<UtilityEditor>(processor);
    modulationEditor = std::make_unique<ModulationEditor>(processor);
    gestureEditor = std::make_unique<GestureEditor>(processor);
    performanceEditor = std::make_unique<PerformanceEditor>(processor);
    // The casts are needed because a braced list of four different pointer types gives the loop no
    // common type to deduce.
    for (juce::Component* editor : {static_cast<juce::Component*>(utilityEditor.get()),
                                    static_cast<juce::Component*>(modulationEditor.get()),
                                    static_cast<juce::Component*>(gestureEditor.get()),
                                    static_cast<juce::Component*>(performanceEditor.get())})
        addChildComponent(*editor);
    utilityEditor->onParameterFocus = toFocus;
    modulationEditor->onParameterFocus = toFocus;
    gestureEditor->onParameterFocus = toFocus;
    performanceEditor->onParameterFocus = toFocus;
    // Leaves the mapping view. The flag must change before the refresh, since both showPageEditors
    // and showSketchPage derive their visibility from it.
    gestureEditor->onShowTexture = [this]
    {
        xyMapping = false;
        updateVisibility();
    };
}

// Shows at most one editor, because page holds a single value, and refreshes an editor only when
// its page is open. With page at sketch and xyMapping false, all four stay hidden.
void SoundPanel::showPageEditors()
{
    utilityEditor->setVisible(page == Tab::utility);
    if (page == Tab::utility)
        utilityEditor->refresh();
    modulationEditor->setVisible(page == Tab::mod);
    if (page == Tab::mod)
        modulationEditor->refresh();
    // xyMapping counts only on the Sketch page. It is not reset on leaving, so coming back reopens
    // the view that was last chosen.
    const bool mapping = page == Tab::sketch && xyMapping;
    gestureEditor->setVisible(mapping);
    if (mapping)
        gestureEditor->refresh();
    performanceEditor->setVisible(page == Tab::play);
    if (page == Tab::play)
    {
        // The handles need both a non-zero editor page and a noteMode above 0; either one at zero
        // hides them.
        performanceEditor->handleOverlay().setVisible(performanceEditor->page &&
                                                      processor.parameter("noteMode") > 0.0f);
        performanceEditor->repaint();
    }
}

// Works from page, xyMapping and model alone and leaves the observation unused. It can run
// repeatedly, as it sets every state afresh.
void SoundPanel::showSketchPage(const control::Observation&)
{
    const bool textureView = page == Tab::sketch && !xyMapping;
    for (juce::Component* c : std::initializer_list<juce::Component*>{
             &sketchSection, &textureSection, sketchOptions.get(), textureDepth.get(), pitchDepth.get()})
        c->setVisible(textureView);
    // Closes the drop-down together with the view, so that it does not stay open over another
    // page.
    if (!textureView)
        sketchOptions->close();
    objectTextureToggle.setVisible(textureView);
    pitchToggle.setVisible(textureView);
    paceBox.setVisible(textureView);
    // These two keep their visible flag on every page, unlike the controls above; buildSketchPage
    // handed them to the drop-down.
    waveToneDepth->setVisible(true);
    utilityToneDepth->setVisible(true);
    // A depth can be edited only while its movement is on; the stored value is left as it is.
    textureDepth->setEnabled(model.objectMovement);
    pitchDepth->setEnabled(model.pitchMovement);
    showCompact(*textureDepth);
    showCompact(*pitchDepth);
    showCompact(*textureField);
    // The field is hidden in both views, yet its slider stays bound to the "texture" parameter.
    textureField->setVisible(false);
    // The tone depths keep their click, so a click opens their slider inside the drop-down.
    for (auto* tone : {waveToneDepth.get(), utilityToneDepth.get()})
    {
        tone->compact = true;
        // Only an empty handler is filled in, so one that is already set survives repeated calls.
        if (!tone->onSelect)
            tone->onSelect = [this](Field* clicked) { toggleExpanded(clicked); };
    }
}

// Lays out one top row, at most 26 px high: section buttons from the left, the drop-down at the
// right edge, then the pitch and texture depths placed from right to left in between.
void SoundPanel::layoutSketchPage(juce::Rectangle<int> k)
{
    const auto row = k.withHeight(std::min(k.getHeight(), 26));
    sketchSection.setButtonText(pageText::xyMapping);
    sketchSection.getProperties().set("paperSection", true);
    std::array<juce::Button*, 2> sections{&sketchSection, &textureSection};
    const int x = WorkshopSurface::sections(row, sections);

    const int moreWidth = std::min(k.getWidth(), 62);
    sketchOptions->setBounds(k.getRight() - moreWidth, row.getY(), moreWidth, row.getHeight());
    int r = k.getWidth() - moreWidth;
    r -= std::min(r, 4);
    // Each depth gets up to half of the free space, capped at 150 px. With k at 0, 600 wide, and
    // sections ending at 150, r is 534 and half is 191, so pitch takes 384 to 534 and texture 230
    // to 380. In a narrow panel half can turn negative, which the outer max turns into zero width.
    const int half = (r - (x - k.getX()) - 2) / 2;
    const int pw = std::max(0, std::min({half, r, 150}));
    pitchDepth->setBounds(k.getX() + r - pw, row.getY(), pw, row.getHeight());
    r -= pw;
    r -= std::min(r, 4);
    const int tw = std::max(0, std::min({half, r, 150}));
    textureDepth->setBounds(k.getX() + r - tw, row.getY(), tw, row.getHeight());
    objectTextureToggle.setVisible(true);
    pitchToggle.setVisible(true);
    paceBox.setVisible(true);
}

// Draws the grid first and then either the hint or the stored sketch, both inside the same plot
// rectangle, so the line matches the axes.
void SoundPanel::sketchPlot(juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto p = WorkshopSurface::plot(area.toNearestInt());
    WorkshopSurface::grid(g, p, 0.0f, 100.0f, pageText::sketchStart, pageText::sketchEnd,
                          pageText::sketchTitle);
    // One local copy serves both the empty test and the path, so the two cannot disagree.
    const auto patch = processor.patch();
    if (patch.sketch.count == 0)
    {
        g.setColour(PaperStyle::muted);
        g.setFont(PaperStyle::font(14.0f));
        const auto hint = p.reduced(20.0f);
        // The hint keeps 20 px clear on each side: a plot of 300 by 120 leaves 260 by 80. The max
        // calls stop a tiny plot from giving a negative size.
        g.drawFittedText(pageText::sketchEmpty,
                         juce::Rectangle<float>(hint.getX(), hint.getY(),
                                                std::max(0.0f, p.getWidth() - 40.0f),
                                                std::max(0.0f, p.getHeight() - 40.0f))
                             .toNearestInt(),
                         juce::Justification::centred, 1);
        return;
    }
    WorkshopSurface::twine(g, sketchPath(patch.sketch, p), 1.0f);
}
} // namespace pomwick::ui
