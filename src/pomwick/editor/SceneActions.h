#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace pomwick::ui
{
// The scene's eleven actions, one per invisible target over a picture of the stage or the header.
enum class SceneAction : int
{
    choosePreset = 0,
    previousPreset,
    nextPreset,
    openPatch,
    savePatch,
    settings,
    chooseObject,
    chooseWave,
    nextWave,
    objectWave,
    randomSound,
};

inline constexpr int sceneActionCount = 11;

// Invisible, focusable buttons laid over the scene's hotspots: they give the pictures keyboard focus,
// Tab order, tooltips, titles and hover, press and focus feedback, and turn a click or Return into
// one scene action.
class SceneActions : public juce::Component
{
public:
    class Target : public juce::Button
    {
    public:
        Target(const juce::String& label, SceneAction action);
        ~Target() override;

        bool keyPressed(const juce::KeyPress& key) override;
        void focusGained(FocusChangeType cause) override;
        void focusLost(FocusChangeType cause) override;
        void paintButton(juce::Graphics&, bool, bool) override {}
        void buttonStateChanged() override;

        std::function<void()> onChange;
        std::function<bool(const juce::KeyPress&)> keyHandler;
        const SceneAction action;
    };

    SceneActions(std::function<void(SceneAction)> onAction, std::function<void()> onChange);
    ~SceneActions() override;

    void setSlateLayerOn(bool on);
    void setBalanceText(const juce::String& text);
    // The artwork notice shown as the Settings target's tooltip while it lasts (empty: "Settings").
    void setNotice(const juce::String& notice);
    // Each target takes its area and shows only when the area has a width and a height.
    void project(const std::array<juce::Rectangle<int>, sceneActionCount>& areas);
    // One target's hover, press and focus feedback, drawn into the header picture.
    void paintFeedback(juce::Graphics& g, SceneAction action, juce::Rectangle<float> area) const;

    Target& target(SceneAction a) { return *targets[static_cast<std::size_t>(a)]; }
    const Target& target(SceneAction a) const { return *targets[static_cast<std::size_t>(a)]; }

    // Run by the balance target's arrows with a signed step (10, or 1 with Shift).
    std::function<void(int)> onStep;
    std::function<void(SceneAction)> onAction;
    std::function<void()> onChange;

    static juce::String text(SceneAction a);
    static juce::String componentId(SceneAction a);

private:
    bool balanceKey(const juce::KeyPress& key);

    std::array<std::unique_ptr<Target>, sceneActionCount> targets;
};
} // namespace pomwick::ui
