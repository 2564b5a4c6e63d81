// Skin manifests and pictures come from the user: any bytes, as the manifest and as every picture
// it names, must be refused with a sentence or loaded into a complete snapshot; and the PNG header
// check and decoder must survive any bytes.
#include "pomwick/stage/SkinLoader.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using pomwick::skin::SkinLoader;
    const juce::MemoryBlock bytes(data, size);

    int width = 0, height = 0;
    if (SkinLoader::pngHeaderSize(bytes, width, height) && width > 0 && height > 0 && width <= 256 &&
        height <= 256)
    {
        const auto image = SkinLoader::decodePng(bytes);
        if (image.isValid() && (image.getWidth() != width || image.getHeight() != height))
            std::abort();
    }

    // The same bytes as the manifest; a picture it names gets them too, so a PNG-looking input
    // runs through the picture checks.
    const auto reader = [&bytes](const juce::String&, std::size_t limit, juce::MemoryBlock& out)
    {
        if (bytes.getSize() < 1 || bytes.getSize() > limit)
            return false;
        out = bytes;
        return true;
    };
    pomwick::skin::Snapshot base, out;
    out.name = "untouched";
    juce::String message;
    if (SkinLoader::decode(reader, base, out, message))
    {
        if (!message.isEmpty() || out.name.isEmpty())
            std::abort();
    }
    else if (message.isEmpty() || out.name != "untouched")
        std::abort();
    return 0;
}
