/*
 * Works out the tempo and transport position for one block. Both control values are made finite
 * and in range first; with sync on, each item the host offers is then checked on its own, so one
 * bad value does not discard the others. The last accepted host tempo is kept by the caller
 * between blocks.
 */
#include "pomwick/core/HostTiming.h"

#include "pomwick/model/ParameterTables.h"

#include <algorithm>
#include <cmath>

namespace pomwick
{
Timing HostTiming::resolve(float bpmValue, float syncValue, const juce::AudioPlayHead* head,
                           double& hostTempo) noexcept
{
    const auto& bpmRow = control::parameters[4];
    const auto& syncRow = control::parameters[5];

    Timing timing{};
    timing.bpm =
        std::isfinite(bpmValue) ? std::clamp(bpmValue, bpmRow.minimum, bpmRow.maximum) : bpmRow.defaultValue;
    // NaN would pass through a clamp unchanged, so a non-finite value takes the default instead.
    const float sync = std::isfinite(syncValue) ? std::clamp(syncValue, syncRow.minimum, syncRow.maximum)
                                                : syncRow.defaultValue;
    // Leaving here does not touch hostTempo, so switching sync back on resumes at the last host
    // tempo.
    if (sync < 0.5f)
        return timing;

    if (head != nullptr)
        if (const auto position = head->getPosition())
        {
            if (const auto bpm = position->getBpm(); bpm && std::isfinite(*bpm) && *bpm >= 20.0 && *bpm <= 400.0)
            {
                hostTempo = *bpm;
                timing.bpmFromHost = true;
            }
            timing.playing = position->getIsPlaying();
            if (const auto samples = position->getTimeInSamples();
                samples && *samples >= -Timing::sampleLimit && *samples <= Timing::sampleLimit)
            {
                timing.samples = *samples;
                timing.hasSamples = true;
            }
            if (const auto ppq = position->getPpqPosition(); ppq && std::isfinite(*ppq) && std::abs(*ppq) <= Timing::ppqLimit)
            {
                timing.ppq = *ppq;
                timing.hasPpq = true;
            }
        }
    // If the host gave 128 earlier and gives nothing now, bpm is 128 while bpmFromHost stays
    // false.
    if (hostTempo > 0.0)
        timing.bpm = hostTempo;
    return timing;
}
} // namespace pomwick
