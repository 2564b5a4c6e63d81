/*
 * Passes presets between the user's folder and the control state's saved sounds. load hands over
 * the folder's list; save encodes the current sound, writes it and hands over a fresh list, so the
 * new preset appears without another load. The folder is held by reference and tested on each
 * call, so both work with or without one.
 */
#include "pomwick/core/UserPresetShelf.h"

namespace pomwick
{
UserPresetShelf::UserPresetShelf(std::optional<presets::UserPresets>& f, ColdControlState& c,
                                 const StateFiles& s)
    : folder(f),
      control(c),
      files(s)
{
}

void UserPresetShelf::load()
{
    if (folder)
        control.addSoundPresets(folder->list());
}

juce::String UserPresetShelf::existingName(const juce::String& name) const
{
    return folder ? folder->existingName(name) : juce::String();
}

control::Result UserPresetShelf::save(const juce::String& name)
{
    using control::Result;
    Result result;
    juce::MemoryBlock blob;
    if (!folder)
        result = {Result::failed, "Presets cannot be saved here. Use Save sound as... instead.", 0};
    else if (const auto encoded = files.encodeSound(blob); !encoded.succeeded())
        result = {Result::failed, encoded.message, 0};
    else
    {
        // A save under another spelling of a saved sound's name replaces it and keeps its stored name.
        const auto stored = folder->existingName(name);
        if (const auto error = folder->save(name, blob); error.isNotEmpty())
            result = {Result::failed, error, 0};
        else
        {
            const auto trimmed = name.trim();
            result = {Result::success,
                      stored.isEmpty() || stored == trimmed
                          ? "Preset saved: " + trimmed
                          : "Preset saved: " + stored + " (replaced under its stored name)",
                      0};
            // The sound just saved is decoded from the bytes in hand, so it is recognised at once.
            auto list = folder->list();
            // With "Pad" stored, a save as "pad" must look for "Pad" in the new list.
            const auto savedName = stored.isEmpty() ? trimmed : stored;
            for (auto& preset : list)
                if (preset.category == presets::UserPresets::savedCategory && preset.name == savedName)
                    preset.state = blob;
            control.addSoundPresets(list);
        }
    }
    control.report(result);
    return result;
}
} // namespace pomwick
