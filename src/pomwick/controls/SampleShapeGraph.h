#pragma once

#include "pomwick/controls/WorkshopHandles.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

class PomwickProcessor;

namespace pomwick::ui
{
// The object sample's playback shape. The seam kind shows the fade-in, the fade-out or the loop
// crossfade as gain curves over a chosen time window with one handle at the fade's end; the tuning
// kind shows the fine tuning as a mark on a line with one handle.
class SampleShapeGraph : public juce::Component
{
public:
    enum class Kind
    {
        seam = 0,
        tuning = 1
    };

    SampleShapeGraph(PomwickProcessor& processor, Kind kind);
    ~SampleShapeGraph() override;

    std::function<void(const char* parameterId, bool exactEntry)> onFocusParameter;
    // After the seam view changed.
    std::function<void()> onModeChange;

    void paint(juce::Graphics& g) override;
    void resized() override;

    WorkshopHandles& overlay() { return handles; }
    juce::ComboBox& window() { return windowBox; }
    juce::ComboBox& mode() { return modeBox; }
    // The caption over the seam plot ("450.0 ms", "1000.0 ms / beyond view", ...).
    juce::String caption() const;

    static constexpr std::array<float, 4> windows{100.0f, 500.0f, 1000.0f, 2000.0f};

private:
    int view() const;
    float span() const;
    const char* viewParameter() const;
    std::vector<WorkshopHandles::Handle> provide() const;
    void move(juce::Point<float> delta, UiEditTransaction& edit);

    juce::ComboBox windowBox;
    juce::ComboBox modeBox;
    WorkshopHandles handles;
    PomwickProcessor& processor;
    Kind kind;
};

// A stand-alone overlay with one handle for a 0..100 level parameter: 0 at mid-height, 100 near the
// top; a drag up by 0.45 of the plot spans the range.
std::unique_ptr<WorkshopHandles> makeLevelHandle(PomwickProcessor& processor, const char* parameterId);
} // namespace pomwick::ui
