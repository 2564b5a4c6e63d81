#pragma once

#include "pomwick/controls/UiEditTransaction.h"
#include "pomwick/fx/Instance.h"
#include "pomwick/fx/InstanceLayout.h"
#include "pomwick/model/ParameterTables.h"
#include "pomwick/soundeditor/EffectsLook.h"
#include "pomwick/soundeditor/FxEditorState.h"
#include "pomwick/soundeditor/FxModuleCard.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class PomwickProcessor;

namespace pomwick::ui
{
class ButtonEditBinding;
class ComboEditBinding;
class SliderEditBinding;

// The Effects page: the rack as a chain of thirteen module cards in processing order (the twelve
// slots, then the output limiter), with adding, duplicating, removing and reordering of effect
// instances, a model menu per card and, for the selected module, a detail page of its controls.
// The rack changes only through the processor's instance edit, its move preview inside one UI edit,
// one-shot UI edits and the controls' edit bindings. Frame and chain here, the detail controls in
// EffectsDetail.cpp.
class EffectsEditor : public juce::Component, public juce::DragAndDropContainer, private juce::Timer
{
    // The page's look, made first so that it outlives every control that draws with it.
    EffectsLook look;

public:
    static constexpr int moduleCount = FxEditorState::moduleCount;
    static constexpr int limiter = fx::limiterNumber;

    // Covers an end of the chain strip with the page's paper, so scrolled cards hide under it.
    class ChainEdge : public juce::Component
    {
    public:
        void paint(juce::Graphics& g) override;
    };

    // One row of the detail controls.
    struct Control
    {
        sound::Id param{};
        juce::String label, unit;
        int group = 0;
        int module = -1;
    };

    explicit EffectsEditor(PomwickProcessor& processor);
    ~EffectsEditor() override;

    void refresh();
    void setReducedMotion(bool reduced);
    bool present(int index) const;
    void selectModule(int index);
    void showModelMenu(unsigned long index);
    void layoutChain();
    bool navigateSelection(int current, int delta);
    void beginModuleDrag(int index);
    bool completeModuleDrop(int from, int to);
    void cancelModuleDrag();
    void act(fx::InstanceAction action);
    void scrollDragAt(juce::Point<float> point, float seconds);
    bool isDetailOpen() const { return state.detailOpen; }
    void closeDetail();

    // The card title of a module, its kind, and the parameter that holds its model (none: nullptr).
    static juce::String title(int index);
    static fx::Module kindOf(int index);
    static const char* modelParameter(int index);

    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void paint(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void resized() override;
    void dragOperationEnded(const juce::DragAndDropTarget::SourceDetails&) override;

    std::function<void()> onDetailChanged;

    // How long a refused rack edit's message stays when no other edit follows.
    static constexpr double refusalHoldMs = 4000.0;

    // Read by tests and the panel: what the page shows.
    FxEditorState state;
    std::array<FxModuleCard, moduleCount> cards;
    juce::Rectangle<int> chainViewport;
    int scroll = 0, maxScroll = 0;
    juce::Label status;
    juce::ComboBox addEffect;
    juce::TextButton duplicateButton, removeButton, backButton, footerButton;
    juce::TextButton previousButton{"<"}, nextButton{">"};
    std::array<juce::ToggleButton, moduleCount> enabledToggles;
    std::array<juce::ToggleButton, 2> pingPongToggles;
    std::vector<Control> controls;
    std::vector<std::unique_ptr<juce::Slider>> sliders;
    std::vector<std::unique_ptr<juce::Label>> labels;
    // Six model boxes: Saturation, Saturation 2, Flanger, Flanger 2, Phaser, Phaser 2.
    std::array<juce::ComboBox, 6> modelBoxes;
    juce::Label modelLabel, reductionLabel, liveLabel, renderLabel;
    juce::ComboBox liveOversampling, renderOversampling;
    int dragSource = -1;

private:
    void timerCallback() override;
    void startHighlightTimer();
    fx::InstanceLayout readLayout() const;
    float value(sound::Id id) const;
    float value(const char* id) const;
    int familyCount(const fx::Module kind) const;
    bool oversamplingShown() const;
    int stripHeight() const;
    void scrollBy(int delta);
    void showStatus();
    void chooseAddEffect();

    // Detail controls (EffectsDetail.cpp).
    void buildDetail();
    void refreshDetail();
    void layoutDetail();
    int shownGroup(int module) const;

    ChainEdge leftEdge, rightEdge;
    int lastWidth = -1;
    bool followSelection = true;
    PomwickProcessor& processor;
    bool reducedMotion = false;
    double lastTick = 0.0;
    int focusedCard = -1;
    juce::String statusText;
    // The footer-group button's full text.
    juce::String footerText;
    // Why "Duplicate" and "Remove" cannot act on the selected module (empty when they can).
    juce::String duplicateWhy, removeWhy;
    // A refused edit's message and until when it stays (ms); cleared by the page's next edit.
    juce::String refusal;
    double refusalUntil = 0.0;

    std::vector<std::unique_ptr<ButtonEditBinding>> buttonBindings;
    std::vector<std::unique_ptr<ComboEditBinding>> comboBindings;
    std::vector<std::unique_ptr<SliderEditBinding>> sliderBindings;

    std::unique_ptr<UiEditTransaction> dragEdit;
    fx::InstanceLayout dragLayout;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(EffectsEditor)
};
} // namespace pomwick::ui
