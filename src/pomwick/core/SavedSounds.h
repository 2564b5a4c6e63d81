#pragma once

#include "pomwick/library/SoundPreset.h"
#include "pomwick/model/ControlHistory.h"
#include "pomwick/sources/Source.h"
#include "pomwick/state/Prepared.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace pomwick
{
// The saved sounds, numbered after the built-in starting points: factory favourites, kept decoded, and
// user presets, listed by their identity and decoded from their file when first loaded. Entries keep
// their order of arrival; a preset replaces its entry in place and none is ever removed.
//
// It takes no lock: the control state guards it with its state lock and decodes outside that lock.
class SavedSounds
{
public:
    using Snapshot = ControlHistory::Snapshot;
    // A held source with the same audio as the one given, so that equal audio exists once; empty when
    // there is none.
    using HeldCopy = std::function<std::shared_ptr<const Source>(const Source&)>;

    struct Entry
    {
        juce::String presetId, name, category;
        std::int32_t sortOrder = 0;
        juce::MemoryBlock state;
        // Where a listed preset's state is read from, and the file's revision when it was listed.
        juce::File file;
        std::uint64_t revision = 0;
        // Once decoded; its `savedSoundIndex` is its own position in the numbered list. Held apart,
        // since a snapshot holds a whole sketch and most listed presets are never loaded.
        std::shared_ptr<const Snapshot> snapshot;
    };

    // A preset a merge takes, with its decoded sound (none for a preset listed without its state).
    struct Merged
    {
        const presets::SoundPreset* preset;
        std::optional<state::Prepared> sound;
    };
    using Identities = std::unordered_map<std::string, std::size_t>;

    // The numbered position of the first saved sound.
    static std::size_t firstPosition();
    // One past the last saved sound's position.
    std::size_t endPosition() const { return firstPosition() + entries.size(); }
    // The entry at a numbered position; nullptr outside the saved sounds.
    const Entry* at(std::size_t position) const;

    // The first half of a merge: the presets of `list` that would change the entries whose identities
    // `known` gives (a preset with state bytes is decoded here and left out when it does not decode).
    // `unchanged(k, preset)` tells whether entry k already holds the preset.
    static std::vector<Merged>
    decode(const std::vector<presets::SoundPreset>& list, const Identities& known,
           const std::function<bool(std::size_t, const presets::SoundPreset&)>& unchanged);
    Identities identities() const;
    bool holds(std::size_t k, const presets::SoundPreset& preset) const;
    // The second half: a preset id already listed replaces its entry, as does the same category and
    // name (case ignored); any other preset is appended.
    void merge(std::vector<Merged>& merged, const HeldCopy& heldCopy);

    // The listing of a preset still to be read at a position; none when there is nothing to read.
    std::optional<presets::SoundPreset> unread(std::size_t position) const;
    // Keeps the sound read for `listed` at its position, unless a merge has listed another file there
    // in the meantime or it was read already.
    void keepRead(std::size_t position, const presets::SoundPreset& listed, state::Prepared sound,
                  const HeldCopy& heldCopy);

    // Every entry's identity, sort order and file, without state bytes.
    std::vector<presets::SoundPreset> listing() const;
    // The position of a decoded saved sound equal to `s`; -1 when none is.
    std::int32_t match(const Snapshot& s) const;
    // A decoded saved sound's source with the same audio as `candidate`; empty when there is none.
    std::shared_ptr<const Source> heldCopy(const Source& candidate) const;

private:
    std::vector<Entry> entries;
};
} // namespace pomwick
