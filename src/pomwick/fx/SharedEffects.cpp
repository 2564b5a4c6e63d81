/*
 * Runs a stereo block in place through a saturating character stage, a plate reverb fed by a send,
 * and an output trim, all scaled by one on/off ramp. Both render() overloads go through begin(),
 * which takes in the parameters and reports when the block can be left alone; otherwise
 * renderSamples() does the work. One overload also tracks silence and can skip that work. The
 * ramps, the plate and the last wet sample carry over between blocks, so prepare() must run first
 * and blocks must arrive in order.
 */
#include "pomwick/fx/SharedEffects.h"

#include "pomwick/fx/FastTanh.h"
#include "pomwick/fx/ModuleValues.h"
#include "pomwick/fx/SampleLoop.h"

#include <algorithm>
#include <cmath>

namespace pomwick
{

void SharedEffects::prepare(double rate)
{
    sampleRate = fx::moduleRate(rate);
    // 5 ms, or 240 samples at 48 kHz. The floor of 1 keeps the division by fadeLength in
    // renderSamples() valid.
    fadeLength = std::max(1, static_cast<int>(0.005 * sampleRate));
    plate.setSampleRate(static_cast<float>(sampleRate));
    // The dry signal is added in renderSamples(), so the plate is set fully wet.
    plate.setMix(1.0f);
    plate.setModulationDepth(0.0f);
    plate.setDamping(0.65f);
    plate.setLowCut(120.0f);
    plate.setHighCut(7000.0f);
    plate.updateCoefficients();
    plate.clear();
    reverbMemory.cleared();
    reverbActive = false;
    const int ramp = fx::settingRampLength(sampleRate);
    for (auto* r : {&onOff, &character, &space, &gain})
        r->setLength(ramp);
    onOff.reset(0.0f);
    character.reset(0.0f);
    space.reset(0.0f);
    gain.reset(1.0f);
    // Lies outside the 0..1 range of the length setting, so the first begin() sets the decay.
    appliedLength = -1.0f;
    // Makes the next begin() jump to its settings instead of ramping from the values above.
    rampsPrimed = false;
    fadeCounter = 0;
    lastWetLeft = lastWetRight = 0.0f;
}

// Called for each sample without a send, so the flag limits the costly clear to the first one
// after the plate has run.
void SharedEffects::clearReverb() noexcept
{
    if (reverbActive)
    {
        plate.clear();
        reverbMemory.cleared();
        reverbMemory.cleared();
        reverbActive = false;
    }
}

void SharedEffects::reset() noexcept
{
    plate.clear();
    reverbMemory.cleared();
    reverbActive = false;
    // Cutting the tail would click, so the last wet sample is held and faded out over fadeLength
    // samples. It already includes any fade still running, so a second reset() starts from the
    // level last heard.
    if (lastWetLeft != 0.0f || lastWetRight != 0.0f)
    {
        fadeLeft = lastWetLeft;
        fadeRight = lastWetRight;
        fadeCounter = fadeLength;
    }
}

void SharedEffects::render(float* left, float* right, int count, const EffectsParameters& parameters) noexcept
{
    if (begin(parameters))
        return;
    renderSamples(left, right, count);
    reverbMemory.unknown();
}

// `silent` tells on entry whether the input is silent, and stays true after a full render only if
// the output is silent too. Returns true only when the block was skipped as silent; a switched-off
// effect returns false and leaves both the buffers and `silent` as they were.
bool SharedEffects::render(float* left, float* right, int count, const EffectsParameters& parameters,
                           bool& silent) noexcept
{
    if (begin(parameters))
        return false;
    // Settled and silent: the character stage shapes zero to zero, the reverb sends silence and
    // returns it, and the trim scales zero. Only the reverb's positions move.
    const bool settled = !onOff.moving() && !character.moving() && !space.moving() && !gain.moving() &&
                         fadeCounter == 0 && lastWetLeft == 0.0f && lastWetRight == 0.0f;
    if (silent && settled && reverbMemory.silent())
    {
        // The same product as the per-sample send in renderSamples(), so skipping a block picks
        // the same branch, run or clear, as rendering it would.
        if (onOff.value() * space.value() > 0.0f)
        {
            plate.rest(count);
            reverbActive = true;
        }
        else
        {
            clearReverb();
        }
        lastWetLeft = lastWetRight = 0.0f;
        return true;
    }
    const bool silentInput = silent;
    renderSamples(left, right, count);
    reverbMemory.heard(silentInput, count, ovk::audio::PlateReverb::lineSize,
                       [this] { return plate.holdsSilence(); });
    silent = silentInput && fx::silentSpan(left, right, count);
    return false;
}

bool SharedEffects::begin(const EffectsParameters& parameters) noexcept
{
    const float onTarget = parameters.fxEnabled ? 1.0f : 0.0f;
    const float characterTarget = fx::settingWithin(parameters.fxCharacter, 0.0f, 1.0f, 0.0f);
    const float spaceTarget = fx::settingWithin(parameters.fxSpace, 0.0f, 1.0f, 0.0f);
    const float length = fx::settingWithin(parameters.fxLength, 0.0f, 1.0f, 0.3f);
    // Decibels to a factor: 0 dB gives 1, -6 dB about 0.5, and -12 dB about 0.25. A level that
    // isn't finite leaves the gain at 1.
    const float gainTarget = std::isfinite(parameters.fxLevel)
                                 ? std::pow(10.0f, std::clamp(parameters.fxLevel, -12.0f, 0.0f) / 20.0f)
                                 : 1.0f;

    if (!rampsPrimed)
    {
        onOff.reset(onTarget);
        character.reset(characterTarget);
        space.reset(spaceTarget);
        gain.reset(gainTarget);
        rampsPrimed = true;
    }
    else
    {
        onOff.setTarget(onTarget);
        character.setTarget(characterTarget);
        space.setTarget(spaceTarget);
        gain.setTarget(gainTarget);
    }

    if (length != appliedLength)
    {
        // Maps length 0..1 to a decay of 0.1..0.4; 0.3 gives 0.19.
        plate.setDecay(std::clamp(0.3f * length + 0.1f, 0.0f, 1.0f));
        plate.updateCoefficients();
        appliedLength = length;
    }

    // Fully off, with no fade left to play: true tells the caller to leave the block untouched.
    // The other ramps jump to their targets, as nobody can hear them, so switching on again starts
    // from the current settings.
    if (onOff.value() == 0.0f && !onOff.moving() && fadeCounter == 0)
    {
        clearReverb();
        character.reset(characterTarget);
        space.reset(spaceTarget);
        gain.reset(gainTarget);
        return true;
    }
    return false;
}

void SharedEffects::renderSamples(float* left, float* right, int count) noexcept
{
    // A run at a time in three passes: the settings and the character stage of every sample, then
    // the reverb over each stretch of samples that send to it (one call for the stretch), then the
    // sends and the mix. Every sample takes the same operations in the same order as it would alone,
    // so the same samples to the bit (with the reverb's run below, the character-and-space stage
    // about 5 % faster).
    constexpr int run = 64;
    float xL[run], xR[run], wetL[run], wetR[run], ks[run], gs[run], sends[run];
    for (int start = 0; start < count; start += run)
    {
        const int n = std::min(run, count - start);
        float* runLeft = left + start;
        float* runRight = right + start;
        for (int i = 0; i < n; ++i)
        {
            const float e = onOff.next();
            const float ch = character.next();
            const float sp = space.next();
            const float gv = gain.next();
            // Written back to the buffer, because the last pass skips samples on which nothing
            // acts. The clamp to ±4 touches only the copies, so such samples keep their full
            // level.
            if (!std::isfinite(runLeft[i]))
                runLeft[i] = 0.0f;
            if (!std::isfinite(runRight[i]))
                runRight[i] = 0.0f;
            float l = std::clamp(runLeft[i], -4.0f, 4.0f);
            float r = std::clamp(runRight[i], -4.0f, 4.0f);

            const float k = ch * e;
            if (k > 0.0f)
            {
                const float drive = 6.0f * k + 1.0f;
                // Dividing by the drive keeps quiet samples near their level while loud ones
                // flatten; k blends from dry to shaped. With k = 0.5 the drive is 4, so an input
                // of 1 shaped to about 1 gives 1 + 0.5 * (0.25 - 1) = 0.625.
                l += k * (fx::fastTanh(drive * l) / drive - l);
                r += k * (fx::fastTanh(drive * r) / drive - r);
            }
            xL[i] = l;
            xR[i] = r;
            ks[i] = k;
            // Draws the trim towards 1 as the effect switches off: gain 0.5 at half on gives 0.75.
            gs[i] = (gv - 1.0f) * e + 1.0f;
            sends[i] = e * sp;
        }
        for (int i = 0; i < n;)
        {
            if (sends[i] > 0.0f)
            {
                int end = i + 1;
                while (end < n && sends[end] > 0.0f)
                    ++end;
                plate.processRun(xL + i, xR + i, wetL + i, wetR + i, end - i);
                reverbActive = true;
                i = end;
            }
            else
            {
                clearReverb();
                wetL[i] = wetR[i] = 0.0f;
                ++i;
            }
        }
        for (int i = 0; i < n; ++i)
        {
            const float g = gs[i];
            const float send = sends[i];
            float l = wetL[i], r = wetR[i];
            if (send > 0.0f)
            {
                const float scale = send * 0.25f * g;
                l *= scale;
                r *= scale;
            }
            const bool fading = fadeCounter > 0;
            if (fading)
            {
                // Falls from 1 on the first faded sample to 1 / fadeLength on the last. The held
                // values were stored after the trim, so g isn't applied to them again.
                const float share = static_cast<float>(fadeCounter) / static_cast<float>(fadeLength);
                l += share * fadeLeft;
                r += share * fadeRight;
                --fadeCounter;
            }
            lastWetLeft = l;
            lastWetRight = r;

            // With no stage acting the sample isn't rewritten, so it also escapes the ±0.96 limit.
            if (fading || ks[i] != 0.0f || send != 0.0f || g != 1.0f)
            {
                const auto finish = [](float v)
                { return std::isfinite(v) ? std::clamp(v, -0.96f, 0.96f) : 0.0f; };
                runLeft[i] = finish(xL[i] * g + l);
                runRight[i] = finish(xR[i] * g + r);
            }
        }
    }
}

} // namespace pomwick
