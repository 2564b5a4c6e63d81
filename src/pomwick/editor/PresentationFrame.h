#pragma once

#include "pomwick/editor/PressAnimation.h"
#include "pomwick/model/Observation.h"
#include "pomwick/scene/Motion.h"
#include "pomwick/scene/SceneInteraction.h"
#include "pomwick/stage/Input.h"
#include "pomwick/stage/Settings.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <functional>
#include <optional>

namespace pomwick::stage
{
class PaperStageView;
}

namespace pomwick::ui
{
// The editor's heartbeat: once per frame it lets the scene controller step, applies what it
// returns, eases and decorates the ten paper parts and pushes one whole picture to the stage.
class PresentationFrame
{
public:
    // The mood of the scene, eased every frame; the chalkboard reads a copy.
    struct Mood
    {
        float level = 0.0f;
        float sway = 0.0f;
        float phase = 0.0f;
        juce::Point<float> look;
        int object = -1;
        bool reduced = false;
    };

    // The editor's geometry and pointer for this frame.
    struct View
    {
        int width = 0;                                     // the editor's width in pixels
        int stageHeight = 1;                               // the stage area's height, above the keyboard row
        float designHeight = 646.0f;                       // the design frame's height
        juce::Rectangle<float> framing;                    // the stage world the view shows
        juce::Point<float> pointerPoint{-100.0f, -100.0f}; // design units
        juce::Point<float> lookTarget;                     // -1..1 each axis
        bool reducedMotion = false;
        bool editing = false; // a typed entry or a sketch stroke is in progress
    };

    // What the frame asks of the editor's other collaborators, each optional.
    struct Hooks
    {
        std::function<void()> reconcileKeyboard;
        std::function<void()> noticeEnded;
        std::function<void(const scene::SceneInteraction::Presentation&)> applied;
        // The header's cloud in editor pixels and the header's scale, when there is a header.
        std::function<std::optional<std::pair<juce::Rectangle<float>, float>>()> headerCloud;
        std::function<bool()> slateFocused;
        // Whether a pointer press holds its own open UI edit, which a landing slate must not take:
        // the slate's Wave choice then waits for the press to end.
        std::function<bool()> pressEditOpen;
        // Re-renders the header and sketch pictures when their keys changed; whether it did.
        std::function<bool()> refreshImages;
        std::function<void()> placeTargets;
    };

    // The keys of the pictures rendered for the stage; clearing one renders it again.
    struct RenderKeys
    {
        juce::String header;
        juce::String slate;
        std::uint64_t sketch = 0;
    };

    PresentationFrame(PomwickProcessor& processor, scene::SceneInteraction& scene,
                      stage::PaperStageView& view);

    // One frame of `dt` seconds. Returns whether anything the stage shows changed.
    bool advance(float dt, const View& view);
    // Shows a notice for 8 seconds (none for an empty text): about the artwork, a menu's outcome or
    // the control state's status sentence.
    void setNotice(const juce::String& text);

    Hooks hooks;
    RenderKeys keys;

    control::Observation observation;
    PomwickProcessor::Frame frame{};
    scene::SlatePose slatePose{};
    bool importBusy = false;
    Mood mood, boardMood;
    PressAnimation press;
    float cloudClock = 10.0f; // seconds since the last random-sound request
    juce::String notice;
    float noticeLeft = 0.0f;
    juce::Rectangle<float> sketchArea{38.0f, 358.0f, 1104.0f, 224.0f};

    const stage::Settings rest; // the default scene: where every part rests
    stage::Settings settings;
    stage::Input input;
    std::array<stage::Part, 10> remembered; // the sound object's part, kept per object
    int objectIndex = 0;
    int slateRenders = 0;
    // A Wave choice the slate handed out while a press held its edit: applied once the press ends.
    struct WaveChoice
    {
        int item = 0;     // the Wave-source menu id chosen
        int fromWave = 0; // the menu id it replaces
    };
    std::optional<WaveChoice> waitingChoice;

    // The settings, input and framing last handed to the stage.
    const stage::Settings& shownSettings() const { return pushed.settings; }
    const stage::Input& shownInput() const { return pushed.input; }

private:
    struct Pushed
    {
        stage::Settings settings;
        stage::Input input;
        juce::Rectangle<float> framing;
        bool valid = false;
    };

    stage::Settings decorate(const scene::SceneInteraction::Presentation& p, float dt, bool reduced);
    bool renderSlate();
    int hoverFocus(const View& view) const;
    void applyWaveChoice(std::optional<int> handedOut);

    PomwickProcessor& processor;
    scene::SceneInteraction& scene;
    stage::PaperStageView& stageView;
    scene::Motion motion;
    Pushed pushed;
    // The status reports already shown (those made before the frame existed count as shown).
    std::uint64_t statusShown = 0;
};
} // namespace pomwick::ui
