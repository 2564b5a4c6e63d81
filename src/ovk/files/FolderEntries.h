#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace ovk::files
{
// The files or the folders directly in a folder (links followed, hidden ones included), in no set
// order. Only entries whose names are strict UTF-8 are given: JUCE's own listing reads any name as
// UTF-8, and a name that is not (an encoded surrogate half, say) made it write past its string.
enum class EntryKind
{
    files,
    folders
};
std::vector<juce::File> folderEntries(const juce::File& folder, EntryKind kind);
} // namespace ovk::files
