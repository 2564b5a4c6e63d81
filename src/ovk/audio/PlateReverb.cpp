/*
 * Runs a stereo signal through a plate reverb. The mono sum goes through a low-pass, a pre-delay
 * and four allpass rings in series, then into eight damped comb lines in parallel, whose two bank
 * sums are cross-mixed, filtered and blended with the dry input. updateCoefficients() turns the
 * settings into the lengths and gains that step() reads; process() and processRun() both go
 * through step(). Diffusers and tank lines share one write position and the pre-delay has its own;
 * both advance once a sample, so one count of written samples serves clear().
 */
#include "ovk/audio/PlateReverb.h"

#include "ovk/rt/FreshPages.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace ovk::audio
{

namespace
{

// The size scales the diffuser lengths alone; the tank lengths do not depend on the type.
constexpr std::array<float, 4> typeSizes{0.9f, 0.85f, 0.95f, 0.8f};
constexpr std::array<float, 4> typeTones{0.8f, 0.6f, 0.9f, 0.5f};
constexpr std::array<double, 4> diffuserSeconds{0.0051, 0.0077, 0.0110, 0.0139};
// At 44.1 kHz the longest line takes 2033 of its 8192 samples. Above about 177 kHz it no longer
// fits, and lengthWithin() holds it at 8191.
constexpr std::array<double, 8> tankSeconds{0.0297, 0.0371, 0.0411, 0.0437, 0.0313, 0.0389, 0.0433, 0.0461};
constexpr std::array<double, 4> modulationOffsets{0.0, 0.5, 1.0, 1.5};
constexpr double twoPi = 2.0 * std::numbers::pi;

// A length of 0 would read the slot about to be overwritten, 8192 samples old, so 1 is the
// shortest delay.
int lengthWithin(double samples) noexcept
{
    return std::clamp(static_cast<int>(samples), 1, PlateReverb::lineSize - 1);
}

} // namespace

PlateReverb::PlateReverb()
{
    // The lines are about a hundred fresh pages: mapped in with one call, not a fault each.
    ovk::rt::assignZeros(memory, static_cast<size_t>(1 + diffuserCount + tankCount) * lineSize);
    updateCoefficients();
}

void PlateReverb::updateCoefficients() noexcept
{
    // Written so that a NaN rate is caught too: the previous coefficients then stay in force.
    if (!(sampleRate > 0.0f))
        return;
    const double f = sampleRate;
    const bool knownType = type >= 0 && type < 4;
    const double size = knownType ? static_cast<double>(typeSizes[static_cast<size_t>(type)]) : 0.85;
    const double tone = knownType ? static_cast<double>(typeTones[static_cast<size_t>(type)]) : 0.7;

    // 20 ms at 44.1 kHz gives 882 samples. Zero is allowed here because step() writes the
    // pre-delay before it reads it.
    preDelaySamples = std::clamp(static_cast<int>(static_cast<double>(preDelayMs) * 0.001 * f), 0, mask);
    bandwidthCoefficient = static_cast<float>(
        1.0 - std::exp(-twoPi * (static_cast<double>(bandwidth) * tone * 10000.0 + 1000.0) / f));
    for (size_t i = 0; i < diffuserLengths.size(); ++i)
        diffuserLengths[i] = lengthWithin(size * f * diffuserSeconds[i]);
    diffuserCoefficient = 0.5f + 0.3f * diffusion;
    for (size_t i = 0; i < tankLengths.size(); ++i)
        tankLengths[i] = lengthWithin(f * tankSeconds[i]);

    const double decayTime = (static_cast<double>(decay) * 7.5 + 0.5) * 1000.0;
    decayMs = static_cast<float>(decayTime);
    for (size_t i = 0; i < feedbackGains.size(); ++i)
    {
        const double lengthMs = tankLengths[i] * 1000.0 / f;
        // A signal circulates decayTime / lengthMs times in the decay time, so this gain per pass
        // multiplies up to 10^-3, or -60 dB. A line of 1309 samples at 44.1 kHz (29.7 ms) with a
        // decay of 4250 ms gets about 0.953. The four gains come from the first bank's lengths.
        feedbackGains[i] = static_cast<float>(std::pow(10.0, -3.0 * lengthMs / decayTime));
    }
    // This is the share of the old state that is kept, the reverse of the other filters'
    // coefficients. More damping lowers the cutoff: damping 0.5 with tone 0.8 gives 6000 Hz,
    // damping 1 gives 2000 Hz.
    dampingCoefficient = static_cast<float>(
        std::exp(-twoPi * ((1.0 - static_cast<double>(damping)) * tone * 10000.0 + 2000.0) / f));
    lowCutCoefficient = static_cast<float>(1.0 - std::exp(-twoPi * static_cast<double>(lowCut) / f));
    highCutCoefficient = static_cast<float>(1.0 - std::exp(-twoPi * static_cast<double>(highCut) / f));
    modulationRate = 0.5f + modulationDepth;
}

void PlateReverb::clear() noexcept
{
    for (int index = 0; index < 1 + diffuserCount + tankCount; ++index)
    {
        // RingClearing::clear() sets its own count to zero, so each line works on a copy; the
        // shared count is dropped once all lines are done. The positions can stay where they are,
        // since the rings hold zeros afterwards.
        RingClearing line = uncleared;
        line.clear(this->line(index), mask, index == 0 ? preDelayPosition : position);
    }
    uncleared = {};
    bandwidthState = 0.0f;
    dampingStates.fill(0.0f);
    lowCutStates.fill(0.0f);
    highCutStates.fill(0.0f);
    modulationPhase = 0.0;
}

int PlateReverb::tankLength(int index, float phaseOffset, double phase) const noexcept
{
    const int length = tankLengths[static_cast<size_t>(index)];
    const double swing = 2.0 * static_cast<double>(modulationDepth) *
                         std::sin(twoPi * phase + static_cast<double>(phaseOffset));
    // The cast drops the fraction, so the length moves by whole samples: a swing of 1.7 adds 1.
    return std::clamp(length + static_cast<int>(swing), 1, mask);
}

bool PlateReverb::holdsSilence() const noexcept
{
    // The OR of all bit patterns is zero only if every value is +0; a -0 shows up through its sign
    // bit. This scans all 13 rings, so it is too costly to ask once a sample.
    std::uint32_t bits = std::bit_cast<std::uint32_t>(bandwidthState);
    for (const float v : memory)
        bits |= std::bit_cast<std::uint32_t>(v);
    for (const float v : dampingStates)
        bits |= std::bit_cast<std::uint32_t>(v);
    for (const float v : lowCutStates)
        bits |= std::bit_cast<std::uint32_t>(v);
    for (const float v : highCutStates)
        bits |= std::bit_cast<std::uint32_t>(v);
    return bits == 0u;
}

void PlateReverb::rest(int count) noexcept
{
    if (count <= 0)
        return;
    preDelayPosition = (preDelayPosition + count) & mask;
    position = (position + count) & mask;
    uncleared.written(lineSize, count);
    if (modulationDepth > 0.01f)
        for (int i = 0; i < count; ++i)
        {
            // Repeats the arithmetic of step() sample by sample, so that the phase rounds exactly
            // as if the samples had been processed. One multiplication by count could end on a
            // different last bit.
            modulationPhase += static_cast<double>(modulationRate) / static_cast<double>(sampleRate);
            modulationPhase -= std::floor(modulationPhase);
        }
}

// One sample through the plate, with what moves from sample to sample passed in: the members
// themselves for process(), locals over a run for processRun().
[[gnu::always_inline]] inline void PlateReverb::step(Moving m, float inLeft, float inRight, float& outLeft,
                                                     float& outRight) noexcept
{
    // Input: band-limited mono, then the pre-delay.
    const float mono = (inLeft + inRight) * 0.5f;
    m.bandwidth += (mono - m.bandwidth) * bandwidthCoefficient;
    float* preDelay = line(0);
    preDelay[m.preDelayAt] = m.bandwidth;
    float x = preDelay[(m.preDelayAt - preDelaySamples) & mask];
    m.preDelayAt = (m.preDelayAt + 1) & mask;

    // Diffusion.
    const float g = diffuserCoefficient;
    for (int stage = 0; stage < diffuserCount; ++stage)
    {
        float* ring = line(1 + stage);
        // The delayed value is read before the slot is written. With the same g in both lines the
        // stage is an allpass: it smears the signal in time but leaves the level of each frequency
        // alone.
        const float h = ring[(m.at - diffuserLengths[static_cast<size_t>(stage)]) & mask] - g * x;
        ring[m.at] = g * h + x;
        // Diffusion also fades between the stage's input and its output; at 0 the input passes
        // unchanged.
        x = h * diffusion + x * (1.0f - diffusion);
    }
    const float u = x;

    // Two banks of damped comb lines sharing gains and taps.
    const float d = dampingCoefficient;
    const float undamped = 1.0f - d;
    const bool modulated = modulationDepth > 0.01f;
    float* tank = line(1 + diffuserCount);
    float banks[2] = {0.0f, 0.0f};
    for (int index = 0; index < tankCount; ++index)
    {
        const auto i = static_cast<size_t>(index & 3);
        float* ring = tank + static_cast<size_t>(index) * lineSize;
        const int length = modulated ? tankLength(index, static_cast<float>(modulationOffsets[i]), m.phase)
                                     : tankLengths[static_cast<size_t>(index)];
        float& state = m.damped[static_cast<size_t>(index)];
        // The damping filter sits inside the loop, so high frequencies lose more on every pass.
        // Its two weights add up to 1, which leaves the lowest frequencies to the feedback gain
        // alone.
        state = undamped * ring[(m.at - length) & mask] + d * state;
        ring[m.at] = feedbackGains[i] * state + u;
        banks[index >> 2] += state * tapGains[i];
    }
    if (modulated)
    {
        // Moved on after the loop, so that all eight lines see the same phase within a sample.
        m.phase += static_cast<double>(modulationRate) / static_cast<double>(sampleRate);
        m.phase -= std::floor(m.phase);
    }

    const float w = banks[0];
    const float h = banks[1];
    float wet[2] = {w + 0.3f * h, h + 0.3f * w};
    for (size_t c = 0; c < 2; ++c)
    {
        m.lowCut[c] += (wet[c] - m.lowCut[c]) * lowCutCoefficient;
        // Taking the low-passed signal away leaves the part above the low cut; the next filter
        // then removes what lies above the high cut.
        const float highPassed = wet[c] - m.lowCut[c];
        m.highCut[c] += (highPassed - m.highCut[c]) * highCutCoefficient;
        wet[c] = m.highCut[c];
    }

    const float mid = (wet[0] + wet[1]) * 0.5f;
    // Width 0 makes the wet signal mono, and width 1 returns both wet channels as they were.
    const float side = (wet[0] - wet[1]) * 0.5f * width;
    outLeft = inLeft * (1.0f - mix) + (mid + side) * mix;
    outRight = inRight * (1.0f - mix) + (mid - side) * mix;
    m.at = (m.at + 1) & mask;
}

void PlateReverb::process(float inLeft, float inRight, float& outLeft, float& outRight) noexcept
{
    step({bandwidthState, dampingStates, lowCutStates, highCutStates, modulationPhase, position,
          preDelayPosition},
         inLeft, inRight, outLeft, outRight);
    uncleared.written(lineSize);
}

void PlateReverb::processRun(const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                             int count) noexcept
{
    // What moves from sample to sample is held in locals over the run: the lines' writes could
    // otherwise alias it, and every sample would load it again.
    float bandwidthNow = bandwidthState;
    std::array<float, tankCount> damped = dampingStates;
    std::array<float, 2> lowCutNow = lowCutStates;
    std::array<float, 2> highCutNow = highCutStates;
    double phase = modulationPhase;
    int at = position;
    int preDelayAt = preDelayPosition;
    for (int n = 0; n < count; ++n)
        step({bandwidthNow, damped, lowCutNow, highCutNow, phase, at, preDelayAt}, inLeft[n], inRight[n],
             outLeft[n], outRight[n]);
    // Without this copy back the next call would start from the state before the run. With a count
    // of 0 the values return unchanged.
    bandwidthState = bandwidthNow;
    dampingStates = damped;
    lowCutStates = lowCutNow;
    highCutStates = highCutNow;
    modulationPhase = phase;
    position = at;
    preDelayPosition = preDelayAt;
    uncleared.written(lineSize, count);
}

} // namespace ovk::audio
