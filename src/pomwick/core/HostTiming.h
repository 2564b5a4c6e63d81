#pragma once

#include "pomwick/model/Timing.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace pomwick
{
// The block's timing from the "bpm" and "sync" control values and, while sync is on, the host's
// play head. `hostTempo` is the last tempo the host gave (0 before any): it keeps ruling while sync
// is on, also in blocks where the host gives none, and is updated here.
class HostTiming
{
public:
    static Timing resolve(float bpmValue, float syncValue, const juce::AudioPlayHead* head,
                          double& hostTempo) noexcept;
};
} // namespace pomwick
