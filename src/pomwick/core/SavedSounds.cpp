/*
 * Keeps a list of sounds whose numbers follow the built-in ones. New presets come in by two steps:
 * decode filters and decodes a list against a set of identities without touching the entries, and
 * merge then writes the result in. A preset listed without state bytes gets an entry with no
 * snapshot; unread hands out its listing, and keepRead stores the sound decoded from it. Matching
 * and source sharing look only at entries that have a snapshot.
 */
#include "pomwick/core/SavedSounds.h"

#include "pomwick/core/SoundComparison.h"
#include "pomwick/library/StartingPoints.h"
#include "pomwick/state/StateBlob.h"

namespace pomwick
{
namespace
{
std::string byId(const juce::String& id)
{
    return id.toStdString();
}

// Only the name is folded to lower case. The line break keeps the two parts apart, so category
// "ab" with name "c" and category "a" with name "bc" give different keys.
std::string byName(const juce::String& category, const juce::String& name)
{
    return category.toStdString() + '\n' + name.toLowerCase().toStdString();
}

// A decoded sound takes a held copy of its audio and its own position.
std::shared_ptr<const ControlHistory::Snapshot> numbered(state::Prepared sound, std::size_t position,
                                                         const SavedSounds::HeldCopy& heldCopy)
{
    if (sound.patch.source != nullptr)
        if (auto held = heldCopy(*sound.patch.source))
            sound.patch.source = std::move(held);
    sound.savedSoundIndex = static_cast<std::int32_t>(position);
    return std::make_shared<const ControlHistory::Snapshot>(std::move(sound));
}
} // namespace

std::size_t SavedSounds::firstPosition()
{
    return presets::factory.size();
}

const SavedSounds::Entry* SavedSounds::at(std::size_t position) const
{
    if (position < firstPosition() || position >= endPosition())
        return nullptr;
    return &entries[position - firstPosition()];
}

SavedSounds::Identities SavedSounds::identities() const
{
    Identities known;
    for (std::size_t k = 0; k < entries.size(); ++k)
        known.emplace(byId(entries[k].presetId), k);
    return known;
}

// The id is not compared, since decode asks its check only about an entry found by id. A listed
// preset is judged by its file and revision, so the file need not be read.
bool SavedSounds::holds(std::size_t k, const presets::SoundPreset& preset) const
{
    const auto& s = entries[k];
    const bool listed = preset.state.getSize() == 0;
    return s.name == preset.name &&
           (listed ? s.category == preset.category && s.file == preset.file && s.revision == preset.revision
                   : s.state == preset.state);
}

// The results point into the list, so the caller must keep it alive and unchanged until merge has
// run.
std::vector<SavedSounds::Merged>
SavedSounds::decode(const std::vector<presets::SoundPreset>& list, const Identities& known,
                    const std::function<bool(std::size_t, const presets::SoundPreset&)>& unchanged)
{
    std::vector<Merged> merged;
    for (const auto& preset : list)
    {
        const bool listed = preset.state.getSize() == 0;
        // With neither state bytes nor a file there is nothing to decode now or to read later.
        if (listed && preset.file == juce::File())
            continue;
        if (const auto at = known.find(byId(preset.presetId));
            at != known.end() && unchanged(at->second, preset))
            continue;
        if (listed)
        {
            merged.push_back({&preset, std::nullopt});
            continue;
        }
        state::Prepared sound;
        if (state::prepare(preset.state.getData(), preset.state.getSize(), sound, nullptr).succeeded())
            merged.push_back({&preset, std::move(sound)});
    }
    return merged;
}

// The sounds are moved out of the merged presets, so a batch can be merged only once.
void SavedSounds::merge(std::vector<Merged>& merged, const HeldCopy& heldCopy)
{
    // Entries are found through maps: thousands of user presets are merged at a time.
    Identities ids, names;
    for (std::size_t k = 0; k < entries.size(); ++k)
    {
        ids.emplace(byId(entries[k].presetId), k);
        names.emplace(byName(entries[k].category, entries[k].name), k);
    }
    for (auto& [preset, sound] : merged)
    {
        // The id is tried before the name. An index equal to the size means neither matched, and a
        // blank entry is appended to be filled below.
        std::size_t k = entries.size();
        if (const auto at = ids.find(byId(preset->presetId)); at != ids.end())
            k = at->second;
        else if (const auto named = names.find(byName(preset->category, preset->name)); named != names.end())
            k = named->second;
        if (k == entries.size())
            entries.emplace_back();
        std::shared_ptr<const Snapshot> snapshot;
        if (sound)
            snapshot = numbered(std::move(*sound), firstPosition() + k, heldCopy);
        // For a listed preset the snapshot is null here, so an entry that was decoded before
        // becomes unread again and its new file gets read.
        entries[k] = {preset->presetId, preset->name, preset->category, preset->sortOrder,
                      preset->state,    preset->file, preset->revision, std::move(snapshot)};
        // Lets a later preset in the same batch find this entry. A name already in the map stays
        // with the entry that had it first.
        ids[byId(preset->presetId)] = k;
        names.emplace(byName(preset->category, preset->name), k);
    }
}

std::optional<presets::SoundPreset> SavedSounds::unread(std::size_t position) const
{
    const auto* s = at(position);
    if (s == nullptr || s->snapshot)
        return std::nullopt;
    return presets::SoundPreset{s->presetId, s->name, s->category, s->sortOrder, {}, s->file, s->revision};
}

void SavedSounds::keepRead(std::size_t position, const presets::SoundPreset& listed, state::Prepared sound,
                           const HeldCopy& heldCopy)
{
    if (position < firstPosition() || position >= endPosition())
        return;
    auto& target = entries[position - firstPosition()];
    // A merge in the meantime may have listed another file here; then this read is not its sound.
    if (target.snapshot || target.presetId != listed.presetId || target.file != listed.file)
        return;
    target.snapshot = numbered(std::move(sound), position, heldCopy);
}

std::vector<presets::SoundPreset> SavedSounds::listing() const
{
    std::vector<presets::SoundPreset> list;
    for (const auto& s : entries)
        list.push_back({s.presetId, s.name, s.category, s.sortOrder, {}, s.file, s.revision});
    return list;
}

std::int32_t SavedSounds::match(const Snapshot& s) const
{
    // The first equal entry wins. Its snapshot already carries the numbered position, so no offset
    // is added.
    for (const auto& saved : entries)
        if (saved.snapshot && sameSound(s, *saved.snapshot))
            return saved.snapshot->savedSoundIndex;
    return -1;
}

std::shared_ptr<const Source> SavedSounds::heldCopy(const Source& candidate) const
{
    for (const auto& saved : entries)
        if (const auto& source = saved.snapshot ? saved.snapshot->patch.source : nullptr;
            source != nullptr && sameAudio(*source, candidate))
            return source;
    return {};
}
} // namespace pomwick
