/*
 * Paints the junk drawer into a transparent image from the projected shapes that geometry returns,
 * later shapes over earlier ones. Each usable shape is filled and, if outlined, stroked on top of
 * its fill. The label comes last, through a second transform that lays it on the shape at index 3.
 */
#include "pomwick/stage/DrawerPicture.h"

#include "pomwick/stage/DrawerGeometry.h"

namespace pomwick::drawer
{
namespace
{
// Only the first count points are used, and closing the path supplies the last edge.
juce::Path polygon(const Shape& shape)
{
    juce::Path path;
    path.startNewSubPath(shape.points[0].x, shape.points[0].y);
    for (int i = 1; i < shape.count; ++i)
        path.lineTo(shape.points[static_cast<std::size_t>(i)].x, shape.points[static_cast<std::size_t>(i)].y);
    path.closeSubPath();
    return path;
}
} // namespace

juce::Image DrawerPicture::render(const Settings& settings, float openness, const juce::Font& labelFont)
{
    juce::Image image(juce::Image::ARGB, width, height, true);
    juce::Graphics g(image);
    // World y 240 gives 2 * 240 - 480 = 0 and y 440 gives 400, the image's full height.
    g.addTransform(juce::AffineTransform::scale(2.0f).translated(0.0f, -480.0f));
    const auto shapes = geometry(openness, settings);
    for (const auto& shape : shapes)
    {
        // The negated test also skips a NaN alpha.
        if (shape.count < 3 || !(shape.alpha > 0.0f))
            continue;
        const auto path = polygon(shape);
        g.setColour(juce::Colour(shape.colour).withMultipliedAlpha(shape.alpha));
        g.fillPath(path);
        if (shape.outlined)
        {
            g.setColour(juce::Colour(0xff576951).withMultipliedAlpha(shape.alpha));
            g.strokePath(
                path, juce::PathStrokeType(1.3f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
        }
    }

    const auto& top = shapes[3];
    const float a = top.alpha;
    if (a > 0.0f && top.count >= 4)
    {
        // The label lies on the cabinet top: box (0, 0) on its fourth point, (264, 0) on its third
        // and (0, 180) on its first.
        juce::Graphics::ScopedSaveState saved(g);
        // Three point pairs fix an affine map, so points[1] has no say. This map is applied before
        // the world-to-pixel scale set above.
        g.addTransform(juce::AffineTransform::fromTargetPoints(
            0.0f, 0.0f, top.points[3].x, top.points[3].y, 264.0f, 0.0f, top.points[2].x, top.points[2].y,
            0.0f, 180.0f, top.points[0].x, top.points[0].y));
        juce::Path tag;
        const float outline[][2] = {{48, 62},   {64, 65},  {75, 61},   {89, 64},   {102, 62},  {220, 64},
                                    {217, 76},  {222, 86}, {217, 102}, {221, 114}, {207, 111}, {192, 115},
                                    {180, 112}, {46, 113}, {50, 99},   {46, 87},   {51, 74}};
        tag.startNewSubPath(outline[0][0], outline[0][1]);
        for (std::size_t i = 1; i < std::size(outline); ++i)
            tag.lineTo(outline[i][0], outline[i][1]);
        tag.closeSubPath();
        g.setColour(juce::Colour(0xffb9c2bc).withMultipliedAlpha(a));
        g.fillPath(tag);
        g.setColour(juce::Colour(0xff7f8e84).withMultipliedAlpha(0.35f * a));
        g.strokePath(tag, juce::PathStrokeType(0.8f));
        // The height is in label box units, so the text slants and stretches with the tag.
        g.setFont(labelFont.withHeight(27.0f));
        g.setColour(juce::Colour(0xff334348).withMultipliedAlpha(a));
        g.drawText("Junk Drawer", juce::Rectangle<float>(53.0f, 68.0f, 160.0f, 38.0f),
                   juce::Justification::centred, true);
    }
    return image;
}
} // namespace pomwick::drawer
