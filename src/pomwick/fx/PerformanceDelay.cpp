/*
 * Runs two delay lines that feed each other and mixes their outputs with the dry input, sample by
 * sample or in runs. setParameters only stores targets: the ramps and the time crossfade advance
 * inside process. processRun handles the settled case and returns 0 whenever something moves, so
 * its caller needs process for those samples. The cached taps depend on the times and the sample
 * rate, so a change to either has to be followed by retap. Before prepare, process copies its
 * input through and setParameters does nothing.
 */
#include "pomwick/fx/PerformanceDelay.h"

#include "pomwick/fx/ModuleValues.h"

#include <algorithm>
#include <cmath>

namespace pomwick
{

namespace
{

float timeOf(const PerformanceDelayParameters& p) noexcept
{
    return fx::settingWithin(p.time, 1.0f, 2000.0f, 187.5f);
}

float mixOf(const PerformanceDelayParameters& p) noexcept
{
    return fx::settingWithin(p.mix, 0.0f, 1.0f, 0.0f);
}

float feedbackOf(const PerformanceDelayParameters& p) noexcept
{
    return fx::settingWithin(p.feedback, 0.0f, 0.95f, 0.42f);
}

} // namespace

void PerformanceDelay::prepare(double rate, const PerformanceDelayParameters& parameters)
{
    const double f = fx::moduleRate(rate);
    sampleRate = static_cast<float>(f);
    // The 2000 ms matches the upper bound given in timeOf, so the two must change together. At
    // 48000 Hz it makes 96000 samples.
    const int largest = static_cast<int>(2000.0 * f / 1000.0);
    line1.prepare(largest + 4, largest);
    line2.prepare(largest + 4, largest);
    currentMs = nextMs = targetMs = timeOf(parameters);
    retap();
    // At 48000 Hz this is 240 samples. The minimum of 1 matters because process divides by it.
    crossfadeLength = std::max(1, static_cast<int>(0.005 * f));
    crossfadeCounter = 0;
    const int ramp = fx::settingRampLength(f);
    for (auto* r : {&mix, &feedback, &pingPong})
        r->setLength(ramp);
    pingPong.reset(parameters.pingPong ? 1.0f : 0.0f);
    mix.reset(mixOf(parameters));
    feedback.reset(feedbackOf(parameters));
    prepared = true;
}

void PerformanceDelay::setParameters(const PerformanceDelayParameters& parameters) noexcept
{
    if (!prepared)
        return;
    targetMs = timeOf(parameters);
    pingPong.setTarget(parameters.pingPong ? 1.0f : 0.0f);
    mix.setTarget(mixOf(parameters));
    feedback.setTarget(feedbackOf(parameters));
    // While a crossfade runs, only targetMs takes the new time. nextMs stays put, since moving it
    // would make the read position jump, and process picks up the target when the fade ends.
    if (crossfadeCounter == 0 && currentMs != targetMs)
    {
        nextMs = targetMs;
        crossfadeCounter = crossfadeLength;
        retap();
    }
}

void PerformanceDelay::clear() noexcept
{
    line1.clear();
    line2.clear();
    // The lines are empty, so the jump to the target time cannot click. The mix, feedback and
    // ping-pong ramps are left as they stand.
    currentMs = nextMs = targetMs;
    crossfadeCounter = 0;
    retap();
}

void PerformanceDelay::retap() noexcept
{
    // The read comes before this sample's write, so one sample less gives an echo exactly on time.
    // Both lines have the same length, so one tap serves both.
    currentTap = line1.tap(currentMs * sampleRate / 1000.0f - 1.0f);
    nextTap = line1.tap(nextMs * sampleRate / 1000.0f - 1.0f);
}

bool PerformanceDelay::restsInSilence() const noexcept
{
    return prepared && crossfadeCounter == 0 && !mix.moving() && !feedback.moving() && !pingPong.moving();
}

void PerformanceDelay::rest(int count) noexcept
{
    line1.rest(count);
    line2.rest(count);
}

void PerformanceDelay::process(float inLeft, float inRight, float& outLeft, float& outRight) noexcept
{
    if (!prepared)
    {
        outLeft = inLeft;
        outRight = inRight;
        return;
    }
    // A NaN or infinity written to a line would circulate through the feedback, so it enters as 0.
    const float xL = std::isfinite(inLeft) ? inLeft : 0.0f;
    const float xR = std::isfinite(inRight) ? inRight : 0.0f;

    float o1 = line1.read(currentTap);
    float o2 = line2.read(currentTap);
    if (crossfadeCounter > 0)
    {
        // The weight goes from 1/240 on the first sample to 240/240 on the last, for a length of
        // 240. The final sample therefore comes wholly from the next tap, and making that tap the
        // current one causes no step.
        const float w =
            static_cast<float>(crossfadeLength - crossfadeCounter + 1) / static_cast<float>(crossfadeLength);
        o1 += (line1.read(nextTap) - o1) * w;
        o2 += (line2.read(nextTap) - o2) * w;
        if (--crossfadeCounter == 0)
        {
            currentMs = nextMs;
            // The target moved during the fade, so another one starts from the time just reached.
            if (targetMs != currentMs)
            {
                nextMs = targetMs;
                crossfadeCounter = crossfadeLength;
            }
            retap();
        }
    }

    // The ramps and the line writes come before the dry return below. With the mix at 0 the
    // settings still advance and echoes still build up, ready for when the mix is raised.
    const float f = feedback.next();
    const float m = mix.next();
    const float q = pingPong.next();
    // At q = 1 the left line takes the mono sum and the right line only feedback: inputs 0.8 and
    // 0.4 put 0.6 into line1 and nothing of the input into line2.
    line1.push(xL + ((xL + xR) * 0.5f - xL) * q + f * o2);
    line2.push((1.0f - q) * xR + f * o1);

    if (m == 0.0f)
    {
        outLeft = xL;
        outRight = xR;
        return;
    }
    outLeft = xL * (1.0f - m) + o1 * m;
    outRight = xR * (1.0f - m) + o2 * m;
}

int PerformanceDelay::processRun(const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                                 int count) noexcept
{
    // A run must not read what it has yet to write, so it stays 2 samples short of the tap's
    // distance: a `back` of 50 allows at most 48. A caller with more samples has to call again for
    // the rest.
    const int n = std::min({count, longestRun, currentTap.back - 2});
    if (!prepared || crossfadeCounter != 0 || mix.moving() || feedback.moving() || pingPong.moving() ||
        n <= 0)
        return 0;
    // The run's reads all land behind its writes, so they go first, then the writes: the samples of
    // process() one at a time, in loops that each do one thing (the delays' part of a busy rack).
    float o1[longestRun], o2[longestRun], in1[longestRun], in2[longestRun];
    line1.readRun(currentTap, o1, n);
    line2.readRun(currentTap, o2, n);
    const float f = feedback.value();
    const float m = mix.value();
    const float q = pingPong.value();
    for (int k = 0; k < n; ++k)
    {
        // Both inputs of a sample are read before its outputs are written, so the output buffers
        // may be the input buffers.
        const float xL = std::isfinite(inLeft[k]) ? inLeft[k] : 0.0f;
        const float xR = std::isfinite(inRight[k]) ? inRight[k] : 0.0f;
        in1[k] = xL + ((xL + xR) * 0.5f - xL) * q + f * o2[k];
        in2[k] = (1.0f - q) * xR + f * o1[k];
        outLeft[k] = m == 0.0f ? xL : xL * (1.0f - m) + o1[k] * m;
        outRight[k] = m == 0.0f ? xR : xR * (1.0f - m) + o2[k] * m;
    }
    line1.pushRun(in1, n);
    line2.pushRun(in2, n);
    return n;
}

} // namespace pomwick
