/*
 * Cuts side quarters out of the ground and fold strip pictures and picks the picture each draw
 * samples. The cuts are separate copies, so cutQuarters has to run again whenever either of those
 * slots in `images` changes, before forDraw hands out a quarter.
 */
#include "pomwick/stage/StagePictures.h"

namespace pomwick::stage
{
namespace
{
juce::Image quarter(const juce::Image& image, bool right)
{
    if (!image.isValid())
        return {};
    // A picture 1024 wide gives q = 256: the left cut starts at 0, the right one at 768.
    const int q = image.getWidth() / 4;
    return image.getClippedImage({right ? 3 * q : 0, 0, q, image.getHeight()}).createCopy();
}
} // namespace

void StagePictures::cutQuarters()
{
    groundRightQuarter = quarter(images[groundTexture], true);
    groundLeftQuarter = quarter(images[groundTexture], false);
    // A skin's floor picture dresses both: its quarters are cut once.
    const bool same = images[foldTexture] == images[groundTexture];
    foldRightQuarter = same ? groundRightQuarter : quarter(images[foldTexture], true);
    foldLeftQuarter = same ? groundLeftQuarter : quarter(images[foldTexture], false);
}

const juce::Image& StagePictures::forDraw(const StageDraw& draw) const
{
    const bool quartered = draw.area.width < 0.5f;
    if (quartered && (draw.texture == groundTexture || draw.texture == foldTexture))
    {
        const bool rightQuarter = draw.area.u > 0.5f;
        if (draw.texture == groundTexture)
            return rightQuarter ? groundRightQuarter : groundLeftQuarter;
        return rightQuarter ? foldRightQuarter : foldLeftQuarter;
    }
    return images[static_cast<std::size_t>(draw.texture)];
}
} // namespace pomwick::stage
