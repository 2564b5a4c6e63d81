#pragma once

#include "pomwick/controls/BodyFilterPlot.h"
#include "pomwick/soundeditor/UtilityPreview.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

class PomwickProcessor;

namespace pomwick::ui
{
class ButtonEditBinding;
class EnvelopeGraph;
class NoiseColorEditBinding;
class WorkshopHandles;

// The sound panel's Utility page: the noise layer's switch and colour, its envelope and its
// filter, in three views (Source, Envelope, Filter). The Source view draws the noise before the
// envelope with a level handle; the Filter view the filter's response with a cutoff and resonance
// handle. Every change is a UI edit through a binding or a handle.
class UtilityEditor : public juce::Component
{
public:
    explicit UtilityEditor(PomwickProcessor& processor);
    ~UtilityEditor() override;

    // Makes the preview and the curve again when one of the layer's values changed.
    void refresh();
    // Shows the current view's controls, lays them out and repaints.
    void visibility();
    void showView(int view);

    void paint(juce::Graphics& g) override;
    void resized() override;

    std::function<void(const char* parameterId, bool exactEntry)> onParameterFocus;

    int view = 0; // 0 Source, 1 Envelope, 2 Filter
    UtilityPreview::Samples preview{};
    BodyFilterPlot::Response filterCurve{};
    // How many times the preview was made, so a refresh that changed nothing can be seen to cost
    // nothing.
    int previews = 0;

    WorkshopHandles& handleOverlay() { return *handles; }
    EnvelopeGraph& envelopeGraph() { return *envelope; }

private:
    // The drawn preview, made again when the samples or the plot change.
    void updatePreviewPath(bool samplesChanged);

    PomwickProcessor& processor;
    std::array<juce::TextButton, 3> viewButtons;
    juce::ToggleButton enableToggle, filterToggle;
    juce::ComboBox sourceBox;
    std::unique_ptr<ButtonEditBinding> enableBinding, filterBinding;
    std::unique_ptr<NoiseColorEditBinding> sourceBinding;
    std::unique_ptr<EnvelopeGraph> envelope;
    std::unique_ptr<WorkshopHandles> handles;
    struct Cache
    {
        UtilityPreview::Values values{};
        bool valid = false;
    };
    Cache cached;
    juce::Rectangle<int> area;
    struct PreviewPath
    {
        juce::Rectangle<float> plot;
        juce::Path path;
    };
    PreviewPath previewPath;
};
} // namespace pomwick::ui
