#include "pomwick/voice/ModulationVoice.h"

#include <algorithm>
#include <cmath>

namespace pomwick
{
void ModulationVoice::prepare(double rate, std::int32_t rampLength)
{
    sampleRate = std::isfinite(rate) && rate >= 8000.0 && rate <= 384000.0 ? rate : 48000.0;
    ramp = rampLength;
}

void ModulationVoice::start(const ModulationParameters& parameters, unsigned seed)
{
    noteSeed = seed;
    for (LfoClock& clock : clocks)
        clock.reset();
    envelope.setSampleRate(sampleRate);
    envelope.reset();
    envelope.parameters(parameters.modEnv);
    envelope.trigger();
    envelopeOnAtStart = parameters.modEnvOn;
}

ModulationValues ModulationVoice::next(const ModulationParameters& parameters, const std::array<float, 2>&,
                                       const Timing&)
{
    ModulationValues values;
    const float level = envelope.next();
    values.envelope = parameters.modEnvOn && envelopeOnAtStart ? level : 0.0f;
    return values;
}

void ModulationVoice::release(float ms, bool fast)
{
    envelope.release(fast, std::isfinite(ms) ? std::clamp(ms, 0.0f, 10000.0f) : 0.0f);
}
} // namespace pomwick
