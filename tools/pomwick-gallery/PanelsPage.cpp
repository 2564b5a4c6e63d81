/*
 * Demonstrates a panel that tears off into its own window and docks again, by button or by
 * dropping its header on a zone. The first toggle creates the window and the dock controller,
 * which a 60 Hz timer then ticks; before that both are null, and the methods using them check for
 * it. Both ways of docking are given completeReattach(), which puts the panel back, resets the
 * labels and counts the docking. The transition flag is shared by the controller, the toggle
 * workflow and the reattach step.
 */
#include "PanelsPage.h"

#include "ovk/trevane/detachable/DetachablePanelWorkflow.h"
#include "ovk/trevane/detachable/DragHandle.h"
#include "ovk/ui/Fonts.h"

namespace pomwick::gallery
{
namespace
{
// Used for painting, layout, the window's drag handle and headerScreenCentre(), so the strip that
// is drawn is also the strip that drags.
constexpr int headerHeight = 32;
// The zone that accepts a drop is this much smaller on each side than the one painted.
constexpr int zoneInset = 5;
const juce::Colour pageColour{0xff0f172a};
const juce::Colour panelColour{0xff1e293b};
const juce::Colour textColour{0xffe2e8f0};
const juce::Colour accent{0xfff6c344};
} // namespace

// The panel that tears off: a header strip (the drag handle when detached) and
// some content.
class PanelsPage::Panel : public juce::Component
{
public:
    Panel()
    {
        slider.setSliderStyle(juce::Slider::LinearHorizontal);
        slider.setRange(0.0, 1.0);
        addAndMakeVisible(slider);
        addAndMakeVisible(button);
    }

    void paint(juce::Graphics& g) override
    {
        g.fillAll(panelColour);
        g.setColour(accent.withAlpha(0.25f));
        g.fillRect(getLocalBounds().removeFromTop(headerHeight));
        g.setColour(textColour);
        g.setFont(ov::Fonts::title(14.0f));
        g.drawText(
            detached ? "Sound editor: drag this header onto the zone to dock" : "Sound editor (docked)",
            getLocalBounds().removeFromTop(headerHeight).reduced(10, 0), juce::Justification::centredLeft);
    }

    void resized() override
    {
        auto area = getLocalBounds().reduced(12);
        // With the margin of 12 the slider starts at y = 12 + 32 = 44, below the header strip.
        area.removeFromTop(headerHeight);
        slider.setBounds(area.removeFromTop(30));
        area.removeFromTop(8);
        button.setBounds(area.removeFromTop(28).removeFromLeft(140));
    }

    // Selects the header text only. PanelsPage sets it when the panel is laid out detached and
    // clears it after reattaching; whether the window is detached is asked of the window itself.
    bool detached = false;
    juce::Slider slider;
    juce::TextButton button{"Does nothing"};
};

PanelsPage::PanelsPage() : panel(std::make_unique<Panel>())
{
    addAndMakeVisible(*panel);
    toggle.onClick = [this] { togglePanel(); };
    addAndMakeVisible(toggle);
    startTimerHz(60);
}

// The order matters. The timer stops first because its tick uses the dock; the window's callbacks
// are cleared so that closing it cannot call into a page being torn down; the dock goes before the
// window it looks up. The panel, a member, is still alive through all of this.
PanelsPage::~PanelsPage()
{
    stopTimer();
    if (window != nullptr)
    {
        window->onDetachedChanged_ = nullptr;
        window->onDragEnded_ = nullptr;
    }
    dock.reset();
    window.reset();
}

bool PanelsPage::isPanelDetached() const
{
    return window != nullptr && window->isDetached();
}

// The right third of the page below the button row. A page of 1000 x 600 gives x = 662, y = 56,
// width 322, height 528. Painting, the drop test and zoneScreenCentre() all use it, so they agree.
juce::Rectangle<int> PanelsPage::zoneBounds() const
{
    auto area = getLocalBounds().reduced(16);
    area.removeFromTop(40);
    return area.removeFromRight(area.getWidth() / 3);
}

juce::Point<int> PanelsPage::zoneScreenCentre() const
{
    return localPointToGlobal(zoneBounds().getCentre());
}

juce::Point<int> PanelsPage::headerScreenCentre() const
{
    // With no detached window there is no header to point at, and the result is (0, 0).
    if (!isPanelDetached() || window->detachedWindow() == nullptr)
        return {};
    return panel->localPointToGlobal(juce::Point<int>(panel->getWidth() / 2, headerHeight / 2));
}

// Toggles both ways: the workflow gets the callbacks for detaching and for docking. The window and
// the dock are made once and kept, while the workflow is built anew at each call and so takes the
// panel's present size.
void PanelsPage::togglePanel()
{
    auto* layer = this;
    if (window == nullptr)
    {
        window = std::make_unique<ovk::trevane::DetachableWindow>("Pomwick Tumblet - Sound editor");
        window->setUseNativeTitleBar(false);
        window->setAnimateReattach(true);
        window->setInitialWindowBounds(panel->getScreenBounds());
        window->setMinimumSize(420, 200);
        // Keeps the default size from falling below the minimum: a panel of 300 x 260 gives 420 x
        // 260.
        window->setDefaultSize(std::max(420, panel->getWidth()), std::max(200, panel->getHeight()));
        // Far wider than the panel, so that the handle covers the header when the window is made
        // wider.
        window->setDragHandleArea({0, 0, 4000, headerHeight});
        window->setDragStartDistance(6);

        ovk::trevane::CanonicalDetachableDockControllerConfig config;
        config.isEnabled = [this] { return isShowing(); };
        config.window = [this] { return window.get(); };
        config.transitionFlag = &transition;
        config.completeReattach = [this] { completeReattach(); };
        // Compared in screen coordinates, since the drag takes place in another window. Without a
        // drag position the answer is false.
        config.isInDropZone = [this]
        {
            const auto at = window != nullptr ? window->dragScreenPosition() : std::nullopt;
            return at.has_value() && localAreaToGlobal(zoneBounds()).reduced(zoneInset).contains(*at);
        };
        config.dropZoneFeedback = [this](bool on)
        {
            // Repaints only when the highlight changes, however often the controller reports it.
            if (on != zoneHighlighted)
            {
                zoneHighlighted = on;
                repaint();
            }
        };
        dock = ovk::trevane::makeCanonicalDetachableDockController(config);
    }

    ovk::trevane::CanonicalDetachableWorkflowConfig config;
    config.setToggleEnabled = [this](bool on) { toggle.setEnabled(on); };
    // Ignores the text it is offered and shows Dock; completeReattach() sets Pop out again.
    config.setToggleLabel = [this](const juce::String&) { toggle.setButtonText("Dock"); };
    config.window = [this] { return window.get(); };
    config.transitionFlag = &transition;
    config.content = panel.get();
    config.secondaryContent = layer;
    config.detachedSize = {panel->getWidth(), panel->getHeight()};
    config.applyDetachedSize = [this](int w, int h) { panel->setSize(w, h); };
    config.relayoutDetached = [this]
    {
        panel->detached = true;
        panel->repaint();
    };
    config.completeReattach = [this] { completeReattach(); };
    config.relayout = [this] { resized(); };
    ovk::trevane::toggleDetachablePanel(ovk::trevane::makeCanonicalDetachablePanelWorkflow(config));
}

// The one place where a docking ends, reached from the button and from a drop, so the count covers
// both.
void PanelsPage::completeReattach()
{
    ovk::trevane::CanonicalReattachCallbacks c;
    c.setContainerOpen = [this](bool open, bool) { panel->setVisible(open); };
    c.setContainerContent = [this](juce::Component* content)
    {
        // The panel becomes a child of the page again unless it already is one.
        if (content != nullptr && content->getParentComponent() != this)
            addAndMakeVisible(*content);
    };
    c.content = panel.get();
    // The panel needs its place back here: resized() positions it only while the page is its
    // parent.
    c.onReattached = [this]
    {
        panel->detached = false;
        toggle.setButtonText("Pop out");
        resized();
    };
    c.setTransitionFlag = [this](bool on) { transition = on; };
    c.setToggleEnabled = [this](bool on) { toggle.setEnabled(on); };
    ovk::trevane::runCanonicalReattach(c);
    ++docks;
    // Optional, and called last, so that a listener finds the panel docked and the count raised.
    if (onDocked)
        onDocked();
}

bool PanelsPage::isInterestedInDragSource(const SourceDetails& details)
{
    // Until the first toggle there is no dock, and drags are declined.
    return dock != nullptr &&
           dock->isInterestedInDragSource(details, ovk::trevane::DragHandle::dragDescription);
}

void PanelsPage::itemDragEnter(const SourceDetails&)
{
    if (dock != nullptr)
        dock->itemDragEnter();
}

void PanelsPage::itemDragExit(const SourceDetails&)
{
    if (dock != nullptr)
        dock->itemDragExit();
}

void PanelsPage::timerCallback()
{
    if (dock != nullptr)
        dock->tick();
}

void PanelsPage::paint(juce::Graphics& g)
{
    g.fillAll(pageColour);
    const auto zone = zoneBounds().toFloat();
    // Highlighting strengthens both the fill and the outline; the flag comes from the dock's
    // dropZoneFeedback.
    g.setColour(zoneHighlighted ? accent.withAlpha(0.35f) : panelColour);
    g.fillRoundedRectangle(zone, 8.0f);
    g.setColour(accent.withAlpha(zoneHighlighted ? 1.0f : 0.4f));
    g.drawRoundedRectangle(zone.reduced(2.0f), 8.0f, 2.0f);
    g.setColour(textColour);
    g.setFont(ov::Fonts::body(13.0f));
    g.drawFittedText("Dock zone: drop the detached window's header here.\nDocked " + juce::String(docks) +
                         " times.",
                     zoneBounds().reduced(16), juce::Justification::centred, 3);
}

void PanelsPage::resized()
{
    auto area = getLocalBounds().reduced(16);
    toggle.setBounds(area.removeFromTop(28).removeFromLeft(140));
    area.removeFromTop(12);
    // Keeps the panel clear of the zone: with 968 pixels inside the margins, 322 + 16 are removed
    // and 630 remain, ending 16 pixels left of the zone.
    area.removeFromRight(area.getWidth() / 3 + 16);
    // While detached, the panel belongs to another parent and these page coordinates would
    // misplace it.
    if (panel->getParentComponent() == this)
        panel->setBounds(area.removeFromTop(260));
}
} // namespace pomwick::gallery
