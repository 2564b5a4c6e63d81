/*
 * Lets the user set two percentages, gestureX and gestureY, by mouse or arrow keys over a plot,
 * and choose where each axis goes. The constructor styles the controls, ties them to processor
 * parameters by id, then hands some of them to the options holder. A pad gesture lives in
 * dragEdit: mouseDown opens it, mouseDrag previews into it and mouseUp commits it, while Escape,
 * hiding, a tab click or destruction cancels it. resized stores the area that plot is computed
 * from, and refresh has to run after parameter changes to keep the tone sliders' enabling and the
 * depth tooltips current.
 */
#include "pomwick/soundeditor/GestureEditor.h"

#include "pomwick/controls/ComboEditBinding.h"
#include "pomwick/controls/PaperStyle.h"
#include "pomwick/controls/ParameterReadout.h"
#include "pomwick/controls/SliderEditBinding.h"
#include "pomwick/controls/WorkshopOptions.h"
#include "pomwick/controls/WorkshopSurface.h"
#include "pomwick/core/PomwickProcessor.h"
#include "pomwick/soundeditor/PageText.h"
#include "pomwick/soundeditor/SectionButton.h"
#include "pomwick/soundeditor/XyDestinations.h"

#include <algorithm>
#include <cmath>

namespace pomwick::ui
{
namespace
{
// Index i means the same control in these three tables, in sliders and in readouts, so they must
// be reordered together. toneSlider also counts on slots 3 and 4 being the two cutoffs.
constexpr std::array<const char*, 5> sliderIds{"gestureDepth", "gestureX", "gestureY", "sketchBodyCutoff",
                                               "sketchUtilityCutoff"};
constexpr std::array<const char*, 5> sliderNames{pageText::amount, pageText::xPosition, pageText::yPosition,
                                                 pageText::waveToneDepth, pageText::utilityToneDepth};
constexpr std::array<const char*, 5> sliderSuffixes{" %", " %", " %", " oct", " oct"};

// The destination boxes' shorter names for three of the destinations.
juce::String destinationItem(std::size_t index)
{
    // The indices tested here are positions in xyDestinations: a row inserted ahead of them there
    // would put the short names on the wrong entries.
    if (index == 2)
        return "Object / Wave";
    if (index == 9)
        return "Space color";
    if (index == 10)
        return "Space mix";
    return juce::String(std::string(xyDestinations[index].name));
}

void styleSlider(juce::Slider& s, const char* name, const char* suffix)
{
    s.setName(name);
    s.setSliderStyle(juce::Slider::LinearHorizontal);
    s.setTextBoxStyle(juce::Slider::TextBoxAbove, false, 74, 18);
    s.setTextValueSuffix(suffix);
    s.setColour(juce::Slider::textBoxTextColourId, PaperStyle::ink);
    s.setColour(juce::Slider::textBoxBackgroundColourId, juce::Colours::transparentBlack);
    s.setColour(juce::Slider::textBoxOutlineColourId, PaperStyle::line);
}
} // namespace

GestureEditor::GestureEditor(PomwickProcessor& p) : processor(p)
{
    setComponentID("gesture-editor");
    setWantsKeyboardFocus(true);

    const auto tab = [this](juce::TextButton& t, const char* caption, const char* id)
    {
        styleSection(t, caption, id);
        addAndMakeVisible(t);
    };
    tab(mappingTab, pageText::xyMapping, "gesture-mapping-page");
    tab(textureTab, pageText::texture, "gesture-depths-page");
    mappingTab.onClick = [this]
    {
        cancelDrag();
        page = false;
        resized();
        repaint();
    };
    textureTab.onClick = [this]
    {
        cancelDrag();
        // With a handler set, page and the layout stay untouched and the handler decides what to
        // show; without one, this tab is simply lit in place.
        if (onShowTexture)
        {
            onShowTexture();
            return;
        }
        page = true;
        resized();
        repaint();
    };

    assignmentBox.setName(pageText::xyAssignment);
    // Item ids are the index plus 1, since JUCE reserves id 0 for "nothing selected": index 2
    // becomes item 3. The other boxes follow the same rule.
    for (std::size_t i = 0; i < pageText::assignments.size(); ++i)
        assignmentBox.addItem(pageText::assignments[i], static_cast<int>(i) + 1);
    inputBox.setName(pageText::gestureInput);
    for (std::size_t i = 0; i < pageText::inputs.size(); ++i)
        inputBox.addItem(pageText::inputs[i], static_cast<int>(i) + 1);
    inputBox.setTooltip(pageText::inputHelp);
    xTargetBox.setName(pageText::xDestination);
    yTargetBox.setName(pageText::yDestination);
    for (std::size_t i = 0; i < xyDestinations.size(); ++i)
    {
        xTargetBox.addItem(destinationItem(i), static_cast<int>(i) + 1);
        yTargetBox.addItem(destinationItem(i), static_cast<int>(i) + 1);
    }
    for (auto* box : {&assignmentBox, &inputBox, &xTargetBox, &yTargetBox})
        addAndMakeVisible(*box);

    styleSlider(xDepthSlider, pageText::xDepth, " %");
    styleSlider(yDepthSlider, pageText::yDepth, " %");
    for (std::size_t i = 0; i < sliders.size(); ++i)
        styleSlider(sliders[i], sliderNames[i], sliderSuffixes[i]);
    // addChildComponent adds without showing, and resized hides these sliders again at each
    // layout.
    addChildComponent(xDepthSlider);
    addChildComponent(yDepthSlider);
    for (auto& s : sliders)
        addChildComponent(s);
    for (auto& label : labels)
    {
        label.setFont(PaperStyle::font(13.0f));
        label.setColour(juce::Label::textColourId, PaperStyle::ink);
        addChildComponent(label);
    }
    labels[0].setText("X", juce::dontSendNotification);
    labels[1].setText("Y", juce::dontSendNotification);

    sliderBindings[0] = std::make_unique<SliderEditBinding>(processor, "gestureXDepth", xDepthSlider);
    sliderBindings[1] = std::make_unique<SliderEditBinding>(processor, "gestureYDepth", yDepthSlider);
    // Slots 0 and 1 belong to the depth sliders, so slider i goes to slot 2 + i: gestureDepth
    // lands in 2 and sketchUtilityCutoff in 6, the last of the seven.
    for (std::size_t i = 0; i < sliders.size(); ++i)
        sliderBindings[2 + i] = std::make_unique<SliderEditBinding>(processor, sliderIds[i], sliders[i]);
    comboBindings[0] = std::make_unique<ComboEditBinding>(processor, "gestureAssignment", assignmentBox);
    comboBindings[1] = std::make_unique<ComboEditBinding>(processor, "gestureInput", inputBox);
    comboBindings[2] = std::make_unique<ComboEditBinding>(processor, "gestureXTarget", xTargetBox);
    comboBindings[3] = std::make_unique<ComboEditBinding>(processor, "gestureYTarget", yTargetBox);

    for (std::size_t i = 0; i < readouts.size(); ++i)
    {
        // The caption and suffix are read back from the slider, so styleSlider must already have
        // run on it.
        readouts[i] = std::make_unique<ParameterReadout>(processor, sliderIds[i], sliders[i].getName(),
                                                         sliders[i].getTextValueSuffix(), 1.0);
        addChildComponent(*readouts[i]);
    }
    xDepthReadout =
        std::make_unique<ParameterReadout>(processor, "gestureXDepth", pageText::xDepth, "%", 1.0);
    yDepthReadout =
        std::make_unique<ParameterReadout>(processor, "gestureYDepth", pageText::yDepth, "%", 1.0);

    options = std::make_unique<WorkshopOptions>(*this, pageText::more);
    options->add(assignmentBox, pageText::mapping);
    options->add(inputBox, pageText::input);
    options->add(*readouts[0], pageText::amount);
    options->add(*readouts[3], pageText::waveTone);
    options->add(*readouts[4], pageText::utilityTone);
    options->add(*xDepthReadout, pageText::xAmount);
    options->add(*yDepthReadout, pageText::yAmount);
    addAndMakeVisible(*options);
    // Has to come after options is created, because resized returns at once without it.
    resized();
    refresh();
}

GestureEditor::~GestureEditor()
{
    // An open edit is ended first, while the bindings and controls still exist. The callbacks are
    // then cleared so that the rest of the teardown cannot call into the owner.
    cancelDrag();
    onParameterFocus = nullptr;
    onShowTexture = nullptr;
    for (auto& b : comboBindings)
        b.reset();
    for (auto& b : sliderBindings)
        b.reset();
    // Goes before the readouts because it was given references to them.
    options.reset();
    xDepthReadout.reset();
    yDepthReadout.reset();
    for (auto& r : readouts)
        r.reset();
}

juce::Rectangle<float> GestureEditor::plot() const
{
    return WorkshopSurface::plot(area);
}

juce::Point<float> GestureEditor::padValue(juce::Rectangle<float> p, juce::Point<float> pointer)
{
    // Clamping lets a drag run past the edge and hold the limit. In a plot starting at 10 and 200
    // wide, a pointer at 60 gives 25, and one at 300 gives 100.
    const float x = std::clamp((pointer.x - p.getX()) / p.getWidth(), 0.0f, 1.0f) * 100.0f;
    // Screen y grows downwards while the percentage grows upwards, hence the subtraction: the top
    // edge is 100, the bottom 0.
    const float y = (1.0f - std::clamp((pointer.y - p.getY()) / p.getHeight(), 0.0f, 1.0f)) * 100.0f;
    return {x, y};
}

juce::Point<float> GestureEditor::padPoint(juce::Rectangle<float> p, float x, float y)
{
    // Inverse of padValue for values in 0..100; it does not clamp, so a value outside that range
    // lands outside the plot.
    return {p.getX() + p.getWidth() * x / 100.0f, p.getY() + p.getHeight() - p.getHeight() * y / 100.0f};
}

juce::String GestureEditor::depthHelp(float target)
{
    // Targets above 11 share the text of row 11: 14 is looked up as 11.
    const int row = static_cast<int>(std::min(target, 11.0f));
    return juce::String(std::string(xyDestination(row).range)) + pageText::depthHelpTail;
}

void GestureEditor::cancelDrag()
{
    // Only an active edit is cancelled, but the optional is emptied either way, so dragging()
    // turns false and a later mouseUp finds nothing to commit.
    if (dragEdit)
    {
        if (dragEdit->active)
            dragEdit->cancel();
        dragEdit.reset();
    }
}

void GestureEditor::previewPointer(juce::Point<float> pointer)
{
    // Needs an engaged dragEdit and a non-empty plot, as padValue divides by the plot's width and
    // height; both callers check this first.
    const auto v = padValue(plot(), pointer);
    if (dragEdit->active)
        dragEdit->preview("gestureX", v.x);
    if (dragEdit->active)
        dragEdit->preview("gestureY", v.y);
}

void GestureEditor::mouseDown(const juce::MouseEvent& e)
{
    const auto p = plot();
    if (!e.mods.isLeftButtonDown() || !p.contains(e.position))
        return;
    // Drops an edit left from an earlier press, so that at most one pad edit is open.
    cancelDrag();
    // JUCE expects a component to be on screen when it takes the focus. Having it brings Escape
    // and the arrow keys here during the drag.
    if (isShowing())
        grabKeyboardFocus();
    dragEdit.emplace(UiEditTransaction::begin(processor));
    if (onParameterFocus)
        onParameterFocus("gestureX", false);
    // Previewed in the same transaction as the coordinates, so the switch of input and the new
    // position are committed together.
    if (dragEdit->active)
        dragEdit->preview("gestureInput", 1.0f);
    if (dragEdit->isCurrent() && !p.isEmpty())
    {
        previewPointer(e.position);
        repaint();
    }
}

void GestureEditor::mouseDrag(const juce::MouseEvent& e)
{
    if (dragEdit && dragEdit->isCurrent() && !plot().isEmpty())
    {
        previewPointer(e.position);
        repaint();
    }
}

void GestureEditor::mouseUp(const juce::MouseEvent&)
{
    // Empty when the press missed the plot or Escape already ended the drag; the release must then
    // commit nothing.
    if (!dragEdit)
        return;
    dragEdit->commit();
    dragEdit.reset();
    repaint();
}

void GestureEditor::visibilityChanged()
{
    // Hiding the editor in mid-drag discards the edit instead of leaving it open.
    if (!isVisible())
        cancelDrag();
}

bool GestureEditor::keyPressed(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    // Used up only while a drag is open. Otherwise Escape gives two zero deltas below and returns
    // false, so JUCE can offer it to the parent.
    if (code == juce::KeyPress::escapeKey && dragEdit)
    {
        cancelDrag();
        repaint();
        return true;
    }
    const int dx = code == juce::KeyPress::leftKey ? -1 : code == juce::KeyPress::rightKey ? 1 : 0;
    const int dy = code == juce::KeyPress::upKey ? 1 : code == juce::KeyPress::downKey ? -1 : 0;
    if (dx == 0 && dy == 0)
        return false;
    // Ends any pad drag first, so the key's own edit does not overlap it.
    cancelDrag();
    auto edit = UiEditTransaction::begin(processor);
    if (onParameterFocus)
        onParameterFocus("gestureX", false);
    edit.preview("gestureInput", 1.0f);
    // From 99.5, Right gives 100.5, clamped to 100; with Shift it gives 99.6. The axis that the
    // key does not move is written back with a delta of 0.
    const float step = key.getModifiers().isShiftDown() ? 0.1f : 1.0f;
    edit.preview("gestureX",
                 std::clamp(processor.parameter("gestureX") + step * static_cast<float>(dx), 0.0f, 100.0f));
    edit.preview("gestureY",
                 std::clamp(processor.parameter("gestureY") + step * static_cast<float>(dy), 0.0f, 100.0f));
    edit.commit();
    repaint();
    return true;
}

void GestureEditor::refresh()
{
    // The tone depths can be edited only when the assignment is not 2 and the Y target is 0; any
    // other pair greys out both sliders.
    const bool tone =
        processor.parameter("gestureAssignment") != 2.0f && processor.parameter("gestureYTarget") == 0.0f;
    toneSlider(false).setEnabled(tone);
    toneSlider(true).setEnabled(tone);
    xDepthSlider.setTooltip(depthHelp(processor.parameter("gestureXTarget")));
    yDepthSlider.setTooltip(depthHelp(processor.parameter("gestureYTarget")));
    repaint();
}

void GestureEditor::resized()
{
    if (options == nullptr)
        return;
    area = getLocalBounds();
    // Read before sections is given area, so the top row is measured from the full bounds whatever
    // that call does to area.
    const int x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const int th = std::min(h, 26);
    std::array<juce::Button*, 2> tabs{&mappingTab, &textureTab};
    WorkshopSurface::sections(area, tabs);
    mappingTab.setToggleState(!page, juce::dontSendNotification);
    textureTab.setToggleState(page, juce::dontSendNotification);

    // Everything is hidden first, then only labels 0 and 1 are shown again below.
    for (auto& label : labels)
        label.setVisible(false);
    xDepthSlider.setVisible(false);
    yDepthSlider.setVisible(false);
    for (auto& s : sliders)
        s.setVisible(false);
    assignmentBox.setVisible(true);
    inputBox.setVisible(true);

    const int m = std::min(w, 60);
    options->setBounds(x + w - m, y, m, th);
    // The row is filled from the right: options, a gap of up to 5, the Y segment, then the X
    // segment. For w = 500, m is 60 and r is 435; the Y segment takes 170 from 265, its box 150
    // from 283.
    const int r = (w - m) - std::min(w - m, 5);
    const int half = std::min(r / 2, r);
    const int seg = std::min(half, 170);
    const int yLabelWidth = std::min(half, 16);
    labels[1].setBounds(x + r - seg, y, yLabelWidth, th);
    labels[1].setVisible(true);
    // The max keeps the width from going negative in a narrow editor, where seg can be 0.
    yTargetBox.setBounds(labels[1].getRight() + 2, y, std::max(0, seg - yLabelWidth - 4), th);
    // X gets half of what Y left, again at most 170: with r2 = 265, seg2 is 132, starting at 133,
    // and its box is 112 wide.
    const int r2 = r - seg;
    const int half2 = std::min(r2 / 2, r2);
    const int seg2 = std::min(half2, 170);
    const int xLabelWidth = std::min(half2, 16);
    labels[0].setBounds(x + r2 - seg2, y, xLabelWidth, th);
    labels[0].setVisible(true);
    xTargetBox.setBounds(labels[0].getRight() + 2, y, std::max(0, seg2 - xLabelWidth - 4), th);
}

void GestureEditor::paint(juce::Graphics& g)
{
    WorkshopSurface::background(g, getLocalBounds(), static_cast<WorkshopSurface::Concern>(5));
    const auto p = plot();
    WorkshopSurface::grid(g, p, 0.0f, 100.0f, pageText::padStart, pageText::padEnd, pageText::padTitle);
    // The crosshair needs a plot with an extent; background and grid are drawn regardless.
    if (p.isEmpty())
        return;
    const auto at = padPoint(p, processor.parameter("gestureX"), processor.parameter("gestureY"));
    juce::Path cross;
    cross.startNewSubPath(at.x, p.getY());
    cross.lineTo(at.x, p.getBottom());
    // A new sub-path keeps the horizontal line from being joined to the end of the vertical one.
    cross.startNewSubPath(p.getX(), at.y);
    cross.lineTo(p.getRight(), at.y);
    WorkshopSurface::twine(g, cross, 0.8f);
    WorkshopSurface::handle(g, at, dragEdit.has_value());
}
} // namespace pomwick::ui
