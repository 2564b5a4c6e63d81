#pragma once

#include <juce_graphics/juce_graphics.h>

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pomwick::stage
{
// Decoded pictures kept as their pixels, each compressed on its own with Zstandard: unpacking one is
// a few times faster than decoding its PNG (decoding the opening artwork's PNGs was most of the
// processor time before the first frame). A picture comes back with the format, size and pixel bytes
// it was packed with.
class PicturePack
{
public:
    // The pictures under their names, in one image (invalid pictures are left out).
    static std::string pack(const std::vector<std::pair<std::string, juce::Image>>& pictures);
    // The picture packed under `name`; invalid when the image holds none or is damaged. Any thread.
    static juce::Image find(std::span<const char> image, std::string_view name);
};
} // namespace pomwick::stage

namespace pomwick
{
// The opening artwork's pictures, packed while the program is built (tools/pomwick-pack-pictures):
// the scene pictures no skin replaces and the objects' under their resource names, and the built-in skin's
// under "thanksgiving/" and their file names. Defined by the source that tool writes.
std::span<const char> compiledPictures() noexcept;
} // namespace pomwick
