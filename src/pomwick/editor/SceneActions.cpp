/*
 * Builds one invisible button per scene action and routes its events to the owner's callbacks.
 * Clicks go out through onAction, state and focus changes through onChange, and the balance
 * target's arrow keys through onStep. The buttons draw nothing themselves, so the owner repaints
 * on onChange and calls paintFeedback to show hover, press and focus. The constructor fills the
 * target array first; the setters, project and paintFeedback all index it by action value.
 */
#include "pomwick/editor/SceneActions.h"

#include "pomwick/controls/PaperStyle.h"
#include "pomwick/editor/MenuTexts.h"
#include "pomwick/help/HelpTexts.h"

namespace pomwick::ui
{
namespace
{
struct TargetRow
{
    const char* text;
    const char* id;
};

// Indexed by the action's value, so the rows must stay in the enum's order; a new action needs a
// row here and a higher sceneActionCount.
constexpr std::array<TargetRow, sceneActionCount> rows{{
    {"Choose preset", "scene-presets"},
    {"Previous preset", "scene-previous-preset"},
    {"Next preset", "scene-next-preset"},
    {"Open patch", "scene-open"},
    {"Save patch", "scene-save"},
    {"Settings", "scene-settings"},
    {"Choose object", "scene-sources"},
    {"Choose wave", "scene-body-sources"},
    {"Next wave", "scene-slate"},
    {"Object / Wave", "scene-balance"},
    {"Random sound", "scene-random-sound"},
}};

const TargetRow& rowOf(SceneAction a)
{
    return rows[static_cast<std::size_t>(a)];
}
} // namespace

SceneActions::Target::Target(const juce::String& label, SceneAction a) : juce::Button(label), action(a) {}

SceneActions::Target::~Target() = default;

bool SceneActions::Target::keyPressed(const juce::KeyPress& key)
{
    // The handler goes first and can consume a key; what it refuses, such as Return on the balance
    // target, still reaches the button's own handling.
    if (keyHandler && keyHandler(key))
        return true;
    return juce::Button::keyPressed(key);
}

void SceneActions::Target::focusGained(FocusChangeType cause)
{
    juce::Button::focusGained(cause);
    if (onChange)
        onChange();
}

void SceneActions::Target::focusLost(FocusChangeType cause)
{
    juce::Button::focusLost(cause);
    if (onChange)
        onChange();
}

// JUCE calls this when the button moves between normal, over and down, which is when the painted
// feedback goes out of date.
void SceneActions::Target::buttonStateChanged()
{
    if (onChange)
        onChange();
}

juce::String SceneActions::text(SceneAction a)
{
    return rowOf(a).text;
}

juce::String SceneActions::componentId(SceneAction a)
{
    return rowOf(a).id;
}

SceneActions::SceneActions(std::function<void(SceneAction)> action, std::function<void()> change)
    : onAction(std::move(action)),
      onChange(std::move(change))
{
    setComponentID("scene-actions");
    // The holder lets clicks through to whatever lies beneath it, while its child targets still
    // receive theirs.
    setInterceptsMouseClicks(false, true);
    for (int i = 0; i < sceneActionCount; ++i)
    {
        const auto a = static_cast<SceneAction>(i);
        auto t = std::make_unique<Target>(text(a), a);
        t->setName(text(a));
        t->setTooltip(text(a));
        t->setComponentID(componentId(a));
        t->setWantsKeyboardFocus(true);
        // Tab follows the actions' order, wherever the layout puts their hotspots.
        t->setExplicitFocusOrder(i + 1);
        t->setMouseCursor(juce::MouseCursor::PointingHandCursor);
        // This target is reached by keyboard only: it ignores the mouse but keeps its focus, its
        // arrow keys and its Return click.
        if (a == SceneAction::objectWave)
        {
            // A press on the knob belongs to the editor's own pointer handling.
            t->setInterceptsMouseClicks(false, false);
            t->setTitle(text(a));
            t->keyHandler = [this](const juce::KeyPress& key) { return balanceKey(key); };
        }
        if (a == SceneAction::randomSound)
        {
            t->setTitle(text(a));
            t->setDescription(texts::randomSoundHelp);
        }
        // The callbacks are looked up when the event happens, not copied here, so onChange and
        // onAction can be replaced or cleared after construction.
        t->onChange = [this]
        {
            if (onChange)
                onChange();
        };
        t->onClick = [this, a]
        {
            if (onAction)
                onAction(a);
        };
        addAndMakeVisible(*t);
        // Adding a child does not pass ownership in JUCE; the array owns the target, so the
        // captured this stays valid for as long as the target exists.
        targets[static_cast<std::size_t>(i)] = std::move(t);
    }
    // Must follow the loop, since it dereferences the balance target. The text stands until the
    // owner sets the real balance.
    setBalanceText("35 Object / 65 Wave");
}

SceneActions::~SceneActions() = default;

bool SceneActions::balanceKey(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    int direction = 0;
    if (code == juce::KeyPress::rightKey || code == juce::KeyPress::upKey)
        direction = 1;
    else if (code == juce::KeyPress::leftKey || code == juce::KeyPress::downKey)
        direction = -1;
    // Other keys, and arrows while no onStep is set, are reported as unhandled so that the button
    // can process them.
    if (direction == 0 || !onStep)
        return false;
    // Right or Up gives 10 and Left or Down -10; with Shift held they give 1 and -1.
    onStep(direction * (key.getModifiers().isShiftDown() ? 1 : 10));
    return true;
}

void SceneActions::setSlateLayerOn(bool on)
{
    auto& slate = target(SceneAction::nextWave);
    const juce::String wanted = on ? text(SceneAction::nextWave) : juce::String(texts::turnOnWaveLayer);
    // The name stands for all four texts, which change together below, so an unchanged state costs
    // nothing on a repeated refresh.
    if (slate.getName() == wanted)
        return;
    slate.setName(wanted);
    slate.setTitle(wanted);
    slate.setButtonText(wanted);
    slate.setTooltip(wanted);
}

void SceneActions::setBalanceText(const juce::String& text)
{
    auto& balance = target(SceneAction::objectWave);
    // Built from pointer and length, so the help text need not end in a null character.
    const auto description =
        text + ". " + juce::String(help::balanceGestures.data(), help::balanceGestures.size());
    if (balance.getDescription() != description)
        balance.setDescription(description);
}

void SceneActions::setNotice(const juce::String& notice)
{
    auto& settings = target(SceneAction::settings);
    // An empty notice brings the target's own label back as the tooltip.
    const auto tip = notice.isNotEmpty() ? notice : text(SceneAction::settings);
    if (settings.getTooltip() != tip)
        settings.setTooltip(tip);
}

// The areas must be in action order. Hiding a target with an empty area also takes it out of the
// Tab order.
void SceneActions::project(const std::array<juce::Rectangle<int>, sceneActionCount>& areas)
{
    for (std::size_t i = 0; i < targets.size(); ++i)
    {
        targets[i]->setBounds(areas[i]);
        targets[i]->setVisible(areas[i].getWidth() > 0 && areas[i].getHeight() > 0);
    }
}

void SceneActions::paintFeedback(juce::Graphics& g, SceneAction action, juce::Rectangle<float> area) const
{
    // Reads the live button state, so the caller chooses only where to draw. A press uses the
    // stronger tint even while the pointer is also over the target.
    const auto& t = target(action);
    const bool down = t.isDown();
    if (down || t.isOver())
    {
        g.setColour(PaperStyle::hoverTint.withAlpha(down ? 0.32f : 0.18f));
        g.fillRoundedRectangle(area.getX() + 1.0f, area.getY() + 1.0f, std::max(0.0f, area.getWidth() - 2.0f),
                               std::max(0.0f, area.getHeight() - 2.0f), 4.0f);
    }
    // Drawn after the tint so the ring stays on top, and one unit further in: an area of 170 x 35
    // gets a tint of 168 x 33 and a ring of 166 x 31.
    if (t.hasKeyboardFocus(false))
    {
        g.setColour(PaperStyle::focus);
        g.drawRoundedRectangle(area.getX() + 2.0f, area.getY() + 2.0f, std::max(0.0f, area.getWidth() - 4.0f),
                               std::max(0.0f, area.getHeight() - 4.0f), 4.0f, 1.5f);
    }
}
} // namespace pomwick::ui
