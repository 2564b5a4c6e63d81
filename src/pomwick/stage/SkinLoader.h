#pragma once

#include "pomwick/stage/SkinSnapshot.h"

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <functional>

namespace pomwick::skin
{
// Reads whole files of a skin by name: true and the bytes when the file exists, is readable, is a
// regular file and holds 1..limit bytes.
using Reader = std::function<bool(const juce::String& fileName, std::size_t limit, juce::MemoryBlock& bytes)>;

// Artwork skins: a manifest "skin.json" and up to eight PNG pictures, from a folder or from the
// built-in catalogue. Everything is validated and decoded into a new snapshot before anything
// changes; a failure leaves `out` untouched and explains itself in one sentence.
class SkinLoader
{
public:
    static constexpr std::size_t manifestLimit = 16384;
    static constexpr std::size_t pictureLimit = 8388608;
    static constexpr std::int64_t pixelBudget = 16777216;
    static constexpr int sideLimit = 4096;

    // Turns a picture file's bytes, checked to be a PNG of a size within the limits, into the
    // premultiplied picture; invalid when it cannot. `decodePng` when none is given.
    using Decoder = std::function<juce::Image(const juce::String& fileName, const juce::MemoryBlock& bytes)>;

    static bool decode(const Reader& reader, const Snapshot& base, Snapshot& out, juce::String& message,
                       const Decoder& decoder = {});
    static bool stage(const juce::File& manifest, const Snapshot& base, Snapshot& out, juce::String& message);
    static bool stageBuiltIn(const juce::String& id, const Snapshot& base, Snapshot& out,
                             juce::String& message);
    // Starts decoding a built-in skin on a thread of its own, so that `stageBuiltIn` finds it
    // decoded (a built-in skin is decoded once per process). Does nothing for an unknown id.
    static void prepareBuiltIn(const juce::String& id);

    // A JSON string of at most `maximum` characters, without control characters, not blank; the
    // trimmed text goes to `out`.
    static bool plainWord(const juce::var& value, int maximum, juce::String& out);
    // A picture file name that can only name a file inside the skin's folder.
    static bool simplePng(const juce::String& name);
    // The width and height a PNG's header states, or false when the header is not a PNG's.
    static bool pngHeaderSize(const juce::MemoryBlock& bytes, int& width, int& height);
    // Decodes a PNG from outside into a premultiplied ARGB picture; invalid when it is broken.
    static juce::Image decodePng(const juce::MemoryBlock& bytes);
    // Reads one file relative to an open folder, refusing links, non-regular files and growth.
    static bool readBounded(int folder, const char* name, std::size_t limit, juce::MemoryBlock& bytes);

    // The slot a manifest key fills, or -1.
    static int slotIndex(const juce::String& key);

    static juce::String failure(const juce::String& reason);
    static const char* const openingSkin;
};
} // namespace pomwick::skin
