#include "pomwick/core/ColdControlState.h"

#include "pomwick/core/ControlNumbers.h"
#include "pomwick/core/ValueRule.h"

namespace pomwick
{
ColdControlState::ColdControlState(juce::AudioProcessorValueTreeState& parameters, PatchPublication& pub,
                                   std::function<void()> hook, std::vector<DrawerItem> items)
    : tree(parameters), publication(pub), adoptionHook(std::move(hook)), drawerItems(std::move(items))
{
    if (! drawerItems.empty())
    {
        currentPatch.source = drawerItems.front().source;
        currentPatch.rootNote = drawerItems.front().rootNote;
        currentPatch.drawerIndex = 0;
    }
    publication.publish(currentPatch);
}

float ColdControlState::parameter(const char* id) const
{
    const auto* raw = tree.getRawParameterValue(id);
    const auto number = control::numberOf(id);
    if (raw == nullptr || ! number)
        return 0.0f;
    return sound::legalValue(*control::rowOfNumber(*number), raw->load());
}

Patch ColdControlState::patch() const
{
    std::lock_guard lock(stateLock);
    return currentPatch;
}

control::Result ColdControlState::publish(Patch next, std::uint64_t, bool)
{
    std::lock_guard operation(operationLock);
    {
        std::lock_guard lock(stateLock);
        publication.collect();
    }
    if (! publication.publish(next))
        return {control::Result::superseded, "Still finishing the last sketch. Release notes and try again.", 0};
    std::lock_guard lock(stateLock);
    currentPatch = std::move(next);
    return {control::Result::success, {}, soundChoiceGeneration.load()};
}

void ColdControlState::collect()
{
    std::lock_guard lock(stateLock);
    publication.collect();
}

void ColdControlState::addSoundPresets(const std::vector<presets::SoundPreset>&) {}

void ColdControlState::setLiveRegions(bool on) { liveRegions = on; }

void ColdControlState::awaitRegionSettled() {}

juce::String ColdControlState::status() const
{
    std::lock_guard lock(stateLock);
    return statusLine;
}
} // namespace pomwick
