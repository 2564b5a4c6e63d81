#pragma once

#include "pomwick/controls/WorkshopHandles.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <optional>

class PomwickProcessor;

namespace pomwick::ui
{
// An attack-decay-sustain-release envelope drawn as a twine curve over a time axis, shaped with
// three handles: "A" (attack), "D/S" (decay across, sustain up and down) and "R" (release). The
// viewing window ("Fit" or a fixed span) is a view choice only.
class EnvelopeGraph : public juce::Component
{
public:
    // The attack, decay, sustain and release parameter IDs.
    EnvelopeGraph(PomwickProcessor& processor, std::array<const char*, 4> ids);
    ~EnvelopeGraph() override;

    std::function<void(const char* parameterId, bool exactEntry)> onFocusParameter;

    // The window length in ms.
    float duration() const;

    void paint(juce::Graphics& g) override;
    void resized() override;

    WorkshopHandles& overlay() { return handles; }
    juce::ComboBox& window() { return windowBox; }

    static constexpr std::array<float, 7> windows{0.0f, 250.0f, 500.0f, 1000.0f, 2000.0f, 5000.0f, 10000.0f};

private:
    struct DragAnchor
    {
        float attack = 0, decay = 0, sustain = 0, release = 0;
        float span = 0, fitFloor = 0;
        juce::Point<float> travel;
    };

    float value(std::size_t index) const;
    float fit() const;
    std::vector<WorkshopHandles::Handle> provide() const;
    void move(std::size_t index, juce::Point<float> delta, UiEditTransaction& edit);

    WorkshopHandles handles;
    juce::ComboBox windowBox;
    PomwickProcessor& processor;
    std::array<const char*, 4> ids;
    std::optional<DragAnchor> dragAnchor;
};
} // namespace pomwick::ui
