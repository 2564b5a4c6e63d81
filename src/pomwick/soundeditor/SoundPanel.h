#pragma once

#include "pomwick/controls/PollingTimer.h"
#include "pomwick/controls/BodyFilterPlot.h"
#include "pomwick/controls/Look.h"
#include "pomwick/controls/UiEditTransaction.h"
#include "pomwick/model/ParameterTables.h"
#include "pomwick/soundeditor/BodyPreview.h"
#include "pomwick/soundeditor/BoundaryHandle.h"
#include "pomwick/soundeditor/EditorHeaderLayout.h"
#include "pomwick/soundeditor/Model.h"
#include "pomwick/soundeditor/PanelClickFocus.h"
#include "pomwick/soundeditor/SampleWaveform.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class PomwickProcessor;

namespace pomwick
{
struct Source;
}

namespace pomwick::control
{
struct Observation;
}

namespace pomwick::ui
{
class BodyFilterReadout;
class BodySourceEditBinding;
class ButtonEditBinding;
class ComboEditBinding;
class EditorParameterFocus;
class EffectsEditor;
class EnvelopeGraph;
class Field;
class GestureEditor;
class ModulationEditor;
class PerformanceEditor;
class UtilityEditor;
class WorkshopOptions;
class FilterGraphControl;
class ParameterReadout;
class SampleShapeGraph;
class SliderEditBinding;
class WorkshopHandles;

// The seven-page sound editor panel: a header of page buttons, the placement and close buttons,
// the output readout and the active-parameter area over the page shown. The Wave and Object pages
// are built here from the panel's own controls; every value they show is read back from the
// processor, and every change goes through the edit bindings and UI edits. The frame is in
// SoundPanel.cpp, the Wave page in SoundPanelWave.cpp, the Object page and its sample view in
// SoundPanelObject.cpp.
class SoundPanel : public juce::Component, private PollingTimer
{
public:
    // Page numbers, which the arrow keys step through; the header shows Utility before Sketch.
    enum class Tab : int
    {
        wave = 0,
        object = 1,
        sketch = 2,
        utility = 3,
        mod = 4,
        play = 5,
        effects = 6
    };
    static constexpr int pageCount = 7;
    // The pages in the header's order, left to right.
    static constexpr std::array<Tab, pageCount> headerOrder{Tab::wave, Tab::object, Tab::utility, Tab::sketch,
                                                            Tab::mod,  Tab::play,   Tab::effects};
    static constexpr int height = 260;
    static constexpr int effectsHeight = 232;
    static constexpr int headerHeight = 32;

    SoundPanel(Model& model, PomwickProcessor& processor);
    ~SoundPanel() override;

    void select(Tab tab);
    void updateVisibility();
    void visibilityChanged() override;
    EditorHeaderLayout<pageCount> headerLayout() const;
    // A hidden Field of the panel whose changes repaint it.
    std::unique_ptr<Field> field(const char* label, double min, double max, double step, double& value,
                                 const char* suffix);

    // The sample view: the handles' places, one value applied inside an open edit, the drag's end.
    void layoutBoundaries();
    void setObjectHandle(std::size_t index, double value, UiEditTransaction* edit);
    void setBoundary(std::size_t index, double value, UiEditTransaction* edit);
    void finishSampleDrag(bool cancel);

    // The painter of the Sketch page's stored sketch.
    void sketchPlot(juce::Graphics& g, juce::Rectangle<float> area);

    // The painters of the Object and Wave plots.
    void waveform(juce::Graphics& g, juce::Rectangle<float> area);
    void fadeRamps(juce::Graphics& g, juce::Rectangle<float> plot) const;
    void bodyWaveform(juce::Graphics& g, juce::Rectangle<float> area);

    // The "More" menu of the Object page and what its items do.
    juce::PopupMenu objectOptionsMenu() const;
    void objectOption(int itemId);

    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void resized() override;

    // Set by the layer; each runs only when set.
    std::function<void()> onPlacement, onClose, onLayoutChanged, onHeaderChanged;

    // Written by the layer while the panel lives in its own window: rounded corners and a frame.
    bool detached = false;
    // 260, or 232 on the Effects page without its detail page; -1 before the first check.
    int preferredHeight = -1;
    bool effectsShown = false;
    Tab page = Tab::wave;
    // The boundary handle being dragged (-1 for none) and the drag's UI edit; the layer cancels
    // them before it moves the panel between windows.
    int activeBoundary = -1;
    std::optional<UiEditTransaction> boundaryEdit;
    // The Effects page (page 6); the layer passes it the reduced-motion preference.
    std::unique_ptr<EffectsEditor> effects;
    // The object of the current sound; taken from the sound while none is held.
    std::shared_ptr<const Source> source;

    int waveView = 0;   // 0 Oscillator, 1 Envelope, 2 Filter
    int objectView = 0; // 0 Region, 1 Seam, 2 Envelope
    bool tuningView = false;
    bool xyMapping = true;
    // The Wave preview, the filter curve (dB) and what they were made for; the count of renders
    // shows that an unchanged request costs nothing.
    BodyPreview::Samples wavePreview{};
    BodyFilterPlot::Response waveCurve{};
    bool waveActive = true;
    std::optional<BodyPreview::Request> previewKey;
    int previewRenders = 0;
    // The page area the plots, graphs and handles use.
    juce::Rectangle<int> waveformBounds;

    // The pages that are components of their own (Utility, Mod, Play, and the Sketch page's XY
    // mapping); each made with the processor and shown only on its page.
    std::unique_ptr<UtilityEditor> utilityEditor;
    std::unique_ptr<ModulationEditor> modulationEditor;
    std::unique_ptr<GestureEditor> gestureEditor;
    std::unique_ptr<PerformanceEditor> performanceEditor;

private:
    bool poll() override;
    void checkPreferredHeight();
    void cancelSampleDrag();
    void collapseExpanded();
    void toggleExpanded(Field* field);
    void showCompact(Field& field);
    bool snapshotOn(const control::Observation& o, const char* id) const;
    float snapshotValue(const control::Observation& o, const char* id) const;

    void bindSlider(Field& field, sound::Id row, std::function<void(UiEditTransaction&)> onBegin = {},
                    std::function<void(UiEditTransaction&)> onPreview = {});
    void bindButton(juce::Button& button, sound::Id row);
    void bindCombo(juce::ComboBox& box, const char* parameterId);

    // The Wave page.
    void buildWavePage();
    void refreshWavePreview(const control::Observation& o);
    void showWavePage(const control::Observation& o);
    void layoutWavePage(juce::Rectangle<int> content);
    // The Object page and its sample view.
    void buildObjectPage();
    void showObjectPage(const control::Observation& o);
    void layoutObjectPage(juce::Rectangle<int> content);
    void layoutAudition();
    void buildBoundaries();
    void pressBoundary(std::size_t index, const juce::MouseEvent& e);
    void dragBoundary(const juce::MouseEvent& e);
    void nudgeBoundary(std::size_t index, int steps);
    bool escapeBoundary();
    void showObjectOptions();
    // The Sketch page's texture view.
    void buildSketchPage();
    void showSketchPage(const control::Observation& o);
    void layoutSketchPage(juce::Rectangle<int> content);
    // The pages that are components of their own.
    void buildPageEditors();
    void showPageEditors();

    Model& model;
    PomwickProcessor& processor;
    Look look;
    // A press inside the panel leaves the arrow keys to the panel unless the control pressed keeps them.
    PanelClickFocus clickFocus{*this};
    bool built = false;
    Field* expandedField = nullptr;

    // Header.
    std::array<juce::TextButton, pageCount> pageButtons;
    juce::TextButton placementButton, closeButton;
    std::unique_ptr<ParameterReadout> outputReadout;
    std::unique_ptr<EditorParameterFocus> focus;
    std::unique_ptr<BodyFilterReadout> filterReadout;

    // Wave page.
    std::array<juce::TextButton, 3> waveSections;
    std::unique_ptr<FilterGraphControl> filterControl;
    juce::ComboBox waveSourceBox;
    juce::ToggleButton waveEnvelopeToggle, waveFilterToggle;
    std::unique_ptr<Field> waveOctave, waveFine, waveEdge, wavePulseWidth, wavePulseEdge, waveLevel;
    std::unique_ptr<Field> waveAttack, waveDecay, waveSustain, waveRelease;
    std::unique_ptr<Field> waveCutoff, waveResonance, waveKeyTracking, waveVelocity;
    std::unique_ptr<ParameterReadout> trackingReadout, velocityReadout;
    std::unique_ptr<EnvelopeGraph> waveEnvelopeGraph;
    std::unique_ptr<WorkshopHandles> levelHandle;

    // Object page.
    std::array<juce::TextButton, 4> objectSections; // Region, Seam, Tuning, Envelope
    juce::TextButton moreButton, playButton;
    juce::ToggleButton loopToggle, keyTrackingToggle, objectEnvelopeToggle, softCurveToggle;
    juce::ComboBox rootKeyBox;
    std::unique_ptr<Field> regionStart, regionEnd, fadeIn, fadeOut, seam, loopIn, loopOut;
    std::unique_ptr<Field> objectAttack, objectDecay, objectSustain, objectRelease, objectFine, objectGain;
    std::unique_ptr<SampleShapeGraph> seamGraph, tuningGraph;
    std::unique_ptr<EnvelopeGraph> objectEnvelopeGraph;
    std::array<std::unique_ptr<BoundaryHandle>, 4> boundaries;
    SampleWaveform overview;
    // The fade ramps' gains, made again only when the source or the region's settings change.
    struct FadeCache
    {
        std::shared_ptr<const Source> source;
        std::array<float, 4> settings{};
        std::vector<float> gains;
    };
    mutable FadeCache fades;
    double pressValue = 0.0;
    float pressX = 0.0f;
    bool dragMoved = false;

    // Sketch page, texture view.
    juce::TextButton sketchSection, textureSection;
    std::unique_ptr<Field> textureDepth, pitchDepth, waveToneDepth, utilityToneDepth, textureField;
    juce::ToggleButton objectTextureToggle, pitchToggle;
    juce::ComboBox paceBox;
    std::unique_ptr<WorkshopOptions> sketchOptions;

    // Bindings, in creation order; destroyed before the controls they bind.
    std::vector<std::unique_ptr<SliderEditBinding>> sliderBindings;
    std::vector<std::unique_ptr<ButtonEditBinding>> buttonBindings;
    std::vector<std::unique_ptr<ComboEditBinding>> comboBindings;
    std::unique_ptr<BodySourceEditBinding> bodySourceBinding;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SoundPanel)
};
} // namespace pomwick::ui
