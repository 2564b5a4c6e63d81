#pragma once

#include "pomwick/library/SoundPreset.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <optional>
#include <vector>

namespace pomwick::presets
{
// The user's own presets: one ".ovpreset.json" file per preset in a folder per category under the
// root. Every call reads the disk afresh; nothing is cached. Listing reads each file's identity and
// keeps no state: a large document is read at its head and its tail only, around the state text, so
// a folder of thousands of saved sounds lists in a fraction of a second. A preset's state is read
// and checked when it is loaded (`readState`).
class UserPresets
{
public:
    static constexpr const char* pluginId = "OvkPomwickTumblet";
    static constexpr const char* savedCategory = "My sounds";
    static constexpr const char* suffix = ".ovpreset.json";
    static constexpr std::size_t mostDocuments = 4000;
    static constexpr int longestName = 64;
    static constexpr std::size_t longestFileName = 200;

    explicit UserPresets(juce::File folder) : root(std::move(folder)) {}

    static constexpr const char* unreadable =
        "This preset could not be read: its file was moved, changed or damaged. Choose another preset.";

    // The accepted presets, de-duplicated by preset id and sorted by name (digits by value, case
    // ignored); sort order always 0, no state bytes, the file and its revision set.
    std::vector<SoundPreset> list() const;
    // The state of a listed preset, read whole and checked as a document of this instrument that
    // still carries the listed id and name; nothing (and `unreadable` is the sentence) otherwise.
    static std::optional<juce::MemoryBlock> readState(const SoundPreset& listed);
    // The stored name of the saved sound ("My sounds") a save under `name` would replace; empty when
    // there is none.
    juce::String existingName(const juce::String& name) const;
    // Saves the state under the name into "My sounds", replacing the saved sound of that name; the
    // empty text on success, else the sentence for the user.
    juce::String save(const juce::String& name, const juce::MemoryBlock& state) const;

    const juce::File& folder() const { return root; }

private:
    juce::File root;
};
} // namespace pomwick::presets
