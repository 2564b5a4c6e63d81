#pragma once

#include "ovk/preset/PresetRecord.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace pomwick::presets
{
// A preset document's identity, read without keeping its state: the record's metadata as the codec
// decodes it, with the state bytes left empty, and the file's revision (size, time, inode).
struct ListedDocument
{
    ovk::preset::PresetRecord record;
    std::uint64_t revision = 0;
};

// A document of up to `wholeUpTo` bytes is read and decoded whole. A larger one is read at its head
// and its tail: the state text between them (base64, so it holds no quote) is stood in for by a
// short valid one, and the rest decodes as it is. When the head or the tail does not show that shape
// (the state member is not met at the top level of the head, or a text runs out of the head), the
// document is read whole. Nothing when the file is not a regular file of 1 byte to
// `JucePresetJsonCodec::largestDocument` or does not decode.
struct IdentityScan
{
    // What the instrument writes fits in these many times over.
    static constexpr std::size_t headBytes = 2 * 1024;
    static constexpr std::size_t tailBytes = 2 * 1024;
    static constexpr std::size_t wholeUpTo = headBytes + tailBytes;

    static std::optional<ListedDocument> read(const juce::File& file);
    // The revision the file has now; 0 when it cannot be looked at.
    static std::uint64_t revisionOf(const juce::File& file);
};
} // namespace pomwick::presets
