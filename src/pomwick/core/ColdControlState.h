#pragma once

#include "pomwick/core/Patch.h"
#include "pomwick/core/PatchPublication.h"
#include "pomwick/core/Result.h"
#include "pomwick/library/SoundPreset.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace pomwick
{
// The message-side owner of the playable state: the current sound, the drawer and the status line.
// The audio thread never touches it; it sees its effects through the parameter tree and the patch
// publication.
class ColdControlState
{
public:
    struct DrawerItem
    {
        std::shared_ptr<const Source> source;
        int rootNote = 48;
        int drawerIndex = -1;
        bool fixedPitch = false;
    };

    ColdControlState(juce::AudioProcessorValueTreeState& parameters, PatchPublication& publication,
                     std::function<void()> adoptionHook, std::vector<DrawerItem> drawerItems);

    // The current value of a control or sound parameter, made legal by its row; 0 when unknown.
    float parameter(const char* id) const;
    Patch patch() const;
    control::Result publish(Patch patch, std::uint64_t importToken, bool record);
    void collect();
    void addSoundPresets(const std::vector<presets::SoundPreset>& presets);
    void setLiveRegions(bool on);
    // Waits (briefly) while the region worker is preparing; returns at once on an audio thread.
    void awaitRegionSettled();

    juce::String status() const;

private:
    juce::AudioProcessorValueTreeState& tree;
    PatchPublication& publication;
    std::function<void()> adoptionHook;
    mutable std::recursive_mutex operationLock;
    mutable std::mutex stateLock;
    Patch currentPatch;
    std::vector<DrawerItem> drawerItems;
    std::atomic<std::uint64_t> soundChoiceGeneration{1};
    juce::String statusLine{"Draw a sound. Play your sketch."};
    bool liveRegions = false;
};
} // namespace pomwick
