#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ovk::trevane
{
// The in-place container of a docked panel: shows its content when open, hides
// it when closed, and can mark itself as an active drop zone. Animated changes
// ease the opening at 60 Hz.
class IrisAperture : public juce::Component, private juce::Timer
{
public:
    IrisAperture();
    ~IrisAperture() override;

    void setContent(juce::Component* content);
    void setOpen(bool open, bool animate);
    void setDropZoneActive(bool active);

    void paint(juce::Graphics& g) override;
    void resized() override;

    std::function<void(bool)> onOpenChanged_;
    juce::Component* content_ = nullptr;
    bool open_ = false;
    int apertureDiameter_ = 0;
    float openness_ = 0.0f;
    float targetOpenness_ = 0.0f;
    bool animating_ = false;
    bool dropZoneActive_ = false;

    // Above this openness the content shows, fading in over the next eighth.
    static constexpr float contentThreshold = 0.35f;

private:
    void timerCallback() override;
    void showContentForOpenness();
};
} // namespace ovk::trevane
