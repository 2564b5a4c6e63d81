/*
 * Draws the names beneath the header, tests points against the header's hover areas and renders
 * everything into one image for the stage. Two coordinate systems meet here: the scene picture is
 * painted in its own layout through a transform taken from the stage view, then the primary header
 * goes over it in component pixels. The image is returned with the world rectangle it covers, so
 * the stage can place it where it was projected from.
 */
#include "pomwick/editor/SceneHeader.h"

#include "pomwick/controls/PaperStyle.h"
#include "pomwick/model/BodySourceChoice.h"
#include "pomwick/stage/PaperStageView.h"

#include <cmath>

namespace pomwick::ui
{
// Id 1 is the only one whose name depends on the body kind. Legacy captions are asked before the
// picker's list, which is searched only for ids 3 and 11 to 17; an id with no match gets the
// prompt.
juce::String waveName(int menuId, BodyKind kind)
{
    if (menuId == 1)
        return kind == BodyKind::harmonic ? "Pocket Keys" : "Warm";
    if (const char* legacy = BodySourceChoice::legacyCaption(menuId))
        return legacy;
    if (menuId == 3 || (menuId >= 11 && menuId <= 17))
        for (const auto& item : BodySourceChoice::pickerItems())
            if (item.id == menuId)
                return item.label;
    return "Choose a source";
}

void paintHeaderName(juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text, float alpha)
{
    g.setColour(PaperStyle::ink.withAlpha(alpha));
    // Twenty units are kept for the chevron, so a longer name is cut with an ellipsis. Text and
    // chevron are centred as one group: a 100-unit name in the object area starts at 242 - 60 =
    // 182 and its chevron is centred on 293.
    const float w = std::min(g.getCurrentFont().getStringWidthFloat(text), area.getWidth() - 20.0f);
    const float x0 = area.getCentreX() - (w + 20.0f) / 2.0f;
    g.drawText(text, juce::Rectangle<float>(x0, area.getY(), w, area.getHeight()),
               juce::Justification::centredLeft, true);
    const float cx = x0 + w + 11.0f;
    const float m = area.getCentreY();
    g.drawLine(cx - 4.5f, m - 2.0f, cx, m + 3.0f, 1.2f);
    g.drawLine(cx, m + 3.0f, cx + 4.5f, m - 2.0f, 1.2f);
}

void SceneHeaderPicture::paint(juce::Graphics& g) const
{
    juce::Graphics::ScopedSaveState state(g);
    if (paintBlend)
        paintBlend(g);
    // Set after the blend picture, which may have left another font; paintHeaderName measures and
    // draws in the current one.
    g.setFont(PaperStyle::font(28.0f));
    paintHeaderName(g, objectArea, objectName.isEmpty() ? juce::String("Choose a sound") : objectName, 1.0f);
    paintHeaderName(g, waveArea, waveName(waveMenuId, bodyKind), waveLayer ? 1.0f : 0.5f);
    if (actionFeedback)
    {
        // 6, 7 and 9 are the values of chooseObject, chooseWave and objectWave in SceneAction.
        actionFeedback(g, 6, objectArea);
        actionFeedback(g, 7, waveArea);
        actionFeedback(g, 9, blendArea);
    }
    notice.paint(g);
}

// Bit i stands for the i-th area below, so reordering them changes the result's meaning. The areas
// do not overlap, so at most one bit is set: the point (200, 100) lies in the object area and
// gives 8.
std::uint32_t headerHoverBits(juce::Point<float> p)
{
    const juce::Rectangle<float> areas[] = {
        {820.0f, 41.0f, 86.0f, 32.0f},   {912.0f, 41.0f, 86.0f, 32.0f},  {1010.0f, 41.0f, 110.0f, 32.0f},
        SceneHeaderPicture::objectArea,  {370.0f, 41.0f, 300.0f, 32.0f}, {340.0f, 41.0f, 26.0f, 32.0f},
        {674.0f, 41.0f, 26.0f, 32.0f},   SceneHeaderPicture::blendArea,  SceneHeaderPicture::waveArea,
        {1044.0f, 152.0f, 82.0f, 70.0f},
    };
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < std::size(areas); ++i)
        if (areas[i].contains(p)) // left and top edges in, right and bottom out
            bits |= 1u << i;
    return bits;
}

HeaderImage renderHeaderImage(const PrimaryHeader& header, const SceneHeaderPicture& scene,
                              const stage::PaperStageView& view)
{
    const int width = std::max(1, view.getWidth());
    const float boardTop = view.localPosition({0.0f, 331.28918f}).y;
    // Tall enough for the board's top edge or the header's bottom, whichever is lower, but at
    // least one pixel and no taller than the view.
    const int height =
        std::clamp(static_cast<int>(std::ceil(std::max(boardTop, header.layout.bounds.getBottom()))), 1,
                   std::max(1, view.getHeight()));
    juce::Image image(juce::Image::ARGB, width * 2, height * 2, true);
    {
        // The context lives in its own block so that drawing is finished before the image is
        // handed out.
        juce::Graphics g(image);
        g.addTransform(juce::AffineTransform::scale(2.0f));
        {
            juce::Graphics::ScopedSaveState state(g);
            const auto o = view.localPosition({0.0f, 98.18814f});
            // Component pixels per scene unit, found by projecting one world unit of width. The
            // transform below puts the scene point (16, 12) on the projected origin and scales
            // both axes equally.
            const float k = (view.localPosition({1.0f, 98.18814f}).x - o.x) / 0.95666665f;
            g.addTransform(juce::AffineTransform(k, 0.0f, o.x - 16.0f * k, 0.0f, k, o.y - 12.0f * k));
            scene.paint(g);
        }
        // Painted after the saved state is restored, so only the doubling applies and the header
        // lies over the scene picture.
        header.paint(g);
    }
    // Projects the corners back from the clamped size, so the rectangle matches the pixels
    // actually rendered.
    const auto topLeft = view.worldPosition({0.0f, 0.0f});
    const auto bottomRight = view.worldPosition({static_cast<float>(width), static_cast<float>(height)});
    return {image, juce::Rectangle<float>(topLeft, bottomRight)};
}
} // namespace pomwick::ui
