#pragma once

#include "pomwick/editor/HeaderFeedback.h"
#include "pomwick/editor/PrimaryHeader.h"
#include "pomwick/model/BodyKind.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace pomwick::stage
{
class PaperStageView;
}

namespace pomwick::ui
{
// The Wave's name in the header for a Wave-source menu id.
juce::String waveName(int menuId, BodyKind kind);
// A header name with its chevron, centred in `area` (scene layout), in the current font.
void paintHeaderName(juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text, float alpha);

// The names under the header, in the 1180 x 640 scene layout: the object, the Object/Wave blend
// picture, the Wave and the artwork notice.
struct SceneHeaderPicture
{
    static inline const juce::Rectangle<float> objectArea{157.0f, 93.5f, 170.0f, 35.0f};
    static inline const juce::Rectangle<float> waveArea{1000.0f, 93.5f, 170.0f, 35.0f};
    static inline const juce::Rectangle<float> blendArea{442.0f, 96.0f, 420.0f, 47.0f};

    juce::String objectName; // empty: no source
    int waveMenuId = 0;
    BodyKind bodyKind = BodyKind::hybrid;
    bool waveLayer = false;
    // The blend picture (the scene's Object/Wave drawing); empty: none.
    std::function<void(juce::Graphics&)> paintBlend;
    // The scene action feedback over a rectangle (actions 6, 7 and 9 here); empty: none.
    std::function<void(juce::Graphics&, int action, juce::Rectangle<float>)> actionFeedback;
    HeaderFeedback notice;

    void paint(juce::Graphics& g) const;
};

// Which of the header's hover areas hold a point of the scene layout, one bit each.
std::uint32_t headerHoverBits(juce::Point<float> scenePoint);

// The header's image for the stage: `SceneHeaderPicture` through the stage's projection under the
// `PrimaryHeader` in component pixels, at twice the view's resolution, with the world rectangle it covers.
struct HeaderImage
{
    juce::Image image;
    juce::Rectangle<float> world;
};
HeaderImage renderHeaderImage(const PrimaryHeader& header, const SceneHeaderPicture& scene,
                              const stage::PaperStageView& view);
} // namespace pomwick::ui
