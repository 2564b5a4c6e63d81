/*
 * Runs a page of three views over one set of processor parameters. Bindings and handles edit the
 * parameters, and refresh() reads them back, compares them with the cache and makes the samples
 * and the filter curve again only on a difference. showView() changes no parameter, so it goes
 * through visibility(), which picks the controls and then lays out and repaints. paint() works
 * from the stored path, curve and cached values. The constructor and a handle drag call refresh()
 * themselves; a change made elsewhere shows after the next call.
 */
#include "pomwick/soundeditor/UtilityEditor.h"

#include "pomwick/controls/ButtonEditBinding.h"
#include "pomwick/controls/EnvelopeGraph.h"
#include "pomwick/controls/NoiseColorEditBinding.h"
#include "pomwick/controls/PaperStyle.h"
#include "pomwick/controls/WorkshopHandles.h"
#include "pomwick/controls/WorkshopSurface.h"
#include "pomwick/core/PomwickProcessor.h"
#include "pomwick/soundeditor/BodyPreview.h"
#include "pomwick/soundeditor/ObservedValue.h"
#include "pomwick/soundeditor/PageText.h"
#include "pomwick/soundeditor/SectionButton.h"

#include <algorithm>
#include <cmath>

namespace pomwick::ui
{
namespace
{
constexpr juce::uint32 noiseStroke = 0xff526e66;

bool sameValues(const UtilityPreview::Values& a, const UtilityPreview::Values& b)
{
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i])) // a NaN never matches, so it always makes the preview again
            return false;
    return true;
}
} // namespace

UtilityEditor::UtilityEditor(PomwickProcessor& p) : processor(p)
{
    setComponentID("utility-editor");
    for (int i = 0; i < 3; ++i)
    {
        auto& button = viewButtons[static_cast<std::size_t>(i)];
        styleSection(button, pageText::utilityViews[static_cast<std::size_t>(i)],
                     "utility-view-" + juce::String(i));
        button.onClick = [this, i] { showView(i); };
        addAndMakeVisible(button);
    }

    enableToggle.setName(pageText::enableUtility);
    enableToggle.setButtonText(pageText::utility);
    enableToggle.setTooltip(pageText::enableUtilityHelp);
    addAndMakeVisible(enableToggle);
    enableBinding = std::make_unique<ButtonEditBinding>(processor, "utilityEnabled", enableToggle);

    filterToggle.setName(pageText::enableFilter);
    filterToggle.setButtonText(pageText::filter);
    addChildComponent(filterToggle);
    filterBinding = std::make_unique<ButtonEditBinding>(processor, "utilityFilter", filterToggle);

    sourceBox.setName(pageText::utilitySource);
    // Item ids start at 1 because a JUCE ComboBox uses id 0 for "nothing selected".
    for (int i = 0; i < 3; ++i)
        sourceBox.addItem(pageText::noises[static_cast<std::size_t>(i)], i + 1);
    addAndMakeVisible(sourceBox);
    sourceBinding =
        std::make_unique<NoiseColorEditBinding>(processor, sourceBox, "utilityColor", "utilityBrownNoise");

    envelope = std::make_unique<EnvelopeGraph>(
        processor,
        std::array<const char*, 4>{"utilityAttack", "utilityDecay", "utilitySustain", "utilityRelease"});
    addChildComponent(*envelope);

    handles = std::make_unique<WorkshopHandles>(processor);
    // The handles are asked for by view, so switching the view swaps them without rebuilding the
    // overlay. The Envelope view would get the filter handle here, but visibility() hides the
    // overlay then.
    handles->handleProvider = [this]() -> std::vector<WorkshopHandles::Handle>
    {
        if (view == 0)
            return {{"utilityLevel",
                     nullptr,
                     UtilityPreview::levelHandle(processor.parameter("utilityLevel")),
                     {}}};
        return {{"utilityCutoff",
                 "utilityResonance",
                 UtilityPreview::filterHandle(processor.parameter("utilityCutoff"),
                                              processor.parameter("utilityResonance")),
                 {}}};
    };
    handles->onDrag = [this](std::size_t, juce::Point<float> delta, UiEditTransaction& edit)
    {
        if (view == 0)
        {
            if (edit.active)
                edit.preview("utilityLevel",
                             UtilityPreview::levelAfter(processor.parameter("utilityLevel"), delta.y));
        }
        else
        {
            // Both coordinates are taken before the first preview, so the new cutoff cannot shift
            // the point that the resonance is worked out from. The edit is tested again before the
            // second preview, in case it is no longer active after the first.
            const auto at = UtilityPreview::filterHandle(processor.parameter("utilityCutoff"),
                                                         processor.parameter("utilityResonance"));
            if (edit.active)
                edit.preview("utilityCutoff", UtilityPreview::cutoffAt(at.x + delta.x));
            if (edit.active)
                edit.preview("utilityResonance", UtilityPreview::resonanceAt(at.y + delta.y));
        }
        refresh();
    };
    // Tests onParameterFocus at each call, not when the lambda is made, so the owner can set it
    // after construction and the destructor can clear it.
    const auto focus = [this](const char* id, bool entry)
    {
        if (onParameterFocus)
            onParameterFocus(id, entry);
    };
    handles->onFocusParameter = focus;
    envelope->onFocusParameter = focus;
    addChildComponent(*handles);

    // refresh() comes after the envelope and handles are built because it uses both, and before
    // visibility(), which reads the filter switch from the cache that refresh() fills.
    refresh();
    visibility();
}

UtilityEditor::~UtilityEditor()
{
    // Cleared first, so a focus report during the teardown below goes nowhere. The handles,
    // envelope and bindings then go while the buttons and the combo box, which are members, still
    // exist.
    onParameterFocus = nullptr;
    handles.reset();
    envelope.reset();
    sourceBinding.reset();
    filterBinding.reset();
    enableBinding.reset();
}

void UtilityEditor::refresh()
{
    const auto o = processor.observation();
    UtilityPreview::Values values{};
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = observedValue(o, UtilityPreview::ids[i]);
    // The cache starts out invalid, so the first call always renders. The envelope's four values
    // count as well, although render() replaces the envelope.
    if (cached.valid && sameValues(values, cached.values))
        return;
    cached = {values, true};

    const auto layer = UtilityPreview::parameters(values);
    preview = UtilityPreview::render(layer);
    ++previews;
    updatePreviewPath(true);
    filterCurve = BodyPreview::filterCurve(values[8], values[9]);
    // Filter handles work only while the filter is on. visibility() repeats this test, since a
    // change of view alone leaves the values equal and returns above.
    handles->setEnabled(!(view == 2 && !layer.utilityFilter));
    envelope->repaint();
    repaint();
}

void UtilityEditor::updatePreviewPath(bool samplesChanged)
{
    const auto p = WorkshopSurface::plot(area);
    // A new layout with the same plot keeps the old path; new samples always rebuild it.
    if (!samplesChanged && previewPath.plot == p)
        return;
    juce::Path path;
    const float last = static_cast<float>(preview.size() - 1);
    for (std::size_t i = 0; i < preview.size(); ++i)
    {
        // The first sample falls on the left edge and the last, index 511, on the right. Full
        // scale reaches 0.48 of the height from the centre: in a plot 200 px high, a sample of 1
        // is drawn 96 px above it.
        const float x = p.getX() + static_cast<float>(i) * p.getWidth() / last;
        const float y = p.getCentreY() - preview[i] * p.getHeight() * 0.48f;
        if (i == 0)
            path.startNewSubPath(x, y);
        else
            path.lineTo(x, y);
    }
    previewPath = {p, std::move(path)};
}

void UtilityEditor::showView(int v)
{
    view = v;
    visibility();
}

void UtilityEditor::visibility()
{
    envelope->setVisible(view == 1);
    handles->setVisible(view != 1);
    handles->setEnabled(!(view == 2 && !(cached.values[7] > 0.5f)));
    sourceBox.setVisible(view == 0);
    filterToggle.setVisible(view == 2);
    enableToggle.setVisible(true);
    for (int i = 0; i < 3; ++i)
    {
        auto& button = viewButtons[static_cast<std::size_t>(i)];
        button.setVisible(true);
        // Sent without a notification, so marking the button does not run its onClick and come
        // back into showView().
        button.setToggleState(view == i, juce::dontSendNotification);
    }
    // The layout depends on the view: the source box and the filter switch get bounds only in
    // their own view.
    resized();
    repaint();
}

void UtilityEditor::resized()
{
    area = getLocalBounds();
    const int w = getWidth();
    std::array<juce::Button*, 3> buttons{&viewButtons[0], &viewButtons[1], &viewButtons[2]};
    WorkshopSurface::sections(area, buttons);

    const int rh = std::min(getHeight(), 26);
    const int toggleWidth = std::min(w, 76);
    enableToggle.setBounds(w - toggleWidth, 0, toggleWidth, rh);
    // The space left of the switch, less a gap of up to 4 px. At a width of 300 the switch starts
    // at 224 and left is 220, so the source box spans 88 to 220. At a width of 50 the switch takes
    // it all, and left and the box's width are 0, never negative.
    int left = w - toggleWidth;
    left -= std::min(left, 4);
    if (view == 0)
    {
        const int bw = std::min(left, 132);
        sourceBox.setBounds(left - bw, 0, bw, rh);
    }
    if (view == 2)
    {
        const int fw = std::min(left, 68);
        filterToggle.setBounds(left - fw, 0, fw, rh);
    }
    envelope->setBounds(area);
    envelope->window().setBounds(w - 164, 0, 82, 26);
    handles->setBounds(WorkshopSurface::plot(area).toNearestInt());
    updatePreviewPath(false);
    // The envelope and the handles were added after these controls and would otherwise lie over
    // them where they overlap. Passing false leaves the keyboard focus where it is.
    for (auto& b : viewButtons)
        b.toFront(false);
    enableToggle.toFront(false);
    filterToggle.toFront(false);
    sourceBox.toFront(false);
}

void UtilityEditor::paint(juce::Graphics& g)
{
    WorkshopSurface::background(g, getLocalBounds(), static_cast<WorkshopSurface::Concern>(view));
    if (view == 1)
        return;
    if (view == 2)
    {
        BodyFilterPlot::paint(g, getLocalBounds().toFloat(), filterCurve, cached.values[7] > 0.5f,
                              static_cast<double>(cached.values[9]), std::nullopt);
        return;
    }
    const auto p = WorkshopSurface::plot(area);
    WorkshopSurface::grid(g, p, -1.0f, 1.0f, pageText::noiseTitle, pageText::noiseAxis,
                          pageText::noiseCaption);
    g.setColour(juce::Colour(noiseStroke));
    g.strokePath(previewPath.path, juce::PathStrokeType(1.2f));
}
} // namespace pomwick::ui
