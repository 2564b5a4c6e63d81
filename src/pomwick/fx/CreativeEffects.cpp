/*
 * Runs one of four effects over a stereo block, picked by kind. Each call works out the wheel's
 * share of the mix, configures the chosen instance with its slice of the parameters, then
 * processes the buffer in place; the other three are neither configured nor advanced. prepare()
 * has to come first, since it gives the instances their sample rate.
 */
#include "pomwick/fx/CreativeEffects.h"

#include "pomwick/fx/ModuleValues.h"
#include "pomwick/fx/SampleLoop.h"

#include <algorithm>
#include <cmath>

namespace pomwick
{

float CreativeEffects::mixScale(float wheelDepth, float wheel) noexcept
{
    // Measures how far the wheel is from the top; a non-finite wheel counts as 0. With depth 0.5
    // and wheel 0.2 this is 0.8, and the factor returned is 1 - 0.5 * 0.8 = 0.6.
    const float wheelScale = 1.0f - (std::isfinite(wheel) ? std::clamp(wheel, 0.0f, 1.0f) : 0.0f);
    return 1.0f - fx::settingWithin(wheelDepth, 0.0f, 1.0f, 0.0f) * wheelScale;
}

void CreativeEffects::prepare(double rate, SaturationQuality quality)
{
    // All four instances get the same adjusted rate, so their timing agrees even when the host's
    // rate is unusable.
    const double usable = fx::moduleRate(rate);
    saturation.prepare(usable, quality);
    flanger.prepare(usable);
    phaser.prepare(usable);
    bitcrush.prepare(usable);
    reset();
}

void CreativeEffects::reset() noexcept
{
    saturation.reset();
    flanger.reset();
    phaser.reset();
    bitcrush.reset();
}

void CreativeEffects::render(float* left, float* right, int count, const CreativeParameters& p, float wheel,
                             int kind) noexcept
{
    bool silent = false; // never known here: every block is processed
    render(left, right, count, p, wheel, kind, silent);
}

bool CreativeEffects::render(float* left, float* right, int count, const CreativeParameters& p, float wheel,
                             int kind, bool& silent) noexcept
{
    // The scale goes to configure() rather than to the samples, so each instance combines it with
    // its own mix.
    const float scale = mixScale(p.fxWheelDepth, wheel);
    switch (kind)
    {
    case saturationKind:
        saturation.configure(p.fxSatPresent, p.fxSatOn, static_cast<unsigned>(p.fxSatGeneration),
                             SaturationParameters{p.fxSatDrive, p.fxSatTrim, p.fxSatMix, p.fxSatModel},
                             p.oversampling, scale);
        return saturation.render(left, right, count, silent);
    case flangerKind:
        // Flanger and phaser share one parameter struct: the flanger passes 0 in the last place,
        // where the phaser puts its stages, and the phaser passes 0 for the shape.
        flanger.configure(p.fxFlangePresent, p.fxFlangeOn, static_cast<unsigned>(p.fxFlangeGeneration),
                          ModulationEffectParameters{p.fxFlangeRate, p.fxFlangeDepth, p.fxFlangeFeedback,
                                                     p.fxFlangeMix, p.fxFlangeShape, 0},
                          scale);
        return fx::processEach(flanger, left, right, count, silent);
    case phaserKind:
        phaser.configure(p.fxPhasePresent, p.fxPhaseOn, static_cast<unsigned>(p.fxPhaseGeneration),
                         ModulationEffectParameters{p.fxPhaseRate, p.fxPhaseDepth, p.fxPhaseFeedback,
                                                    p.fxPhaseMix, 0, p.fxPhaseStages},
                         scale);
        return fx::processEach(phaser, left, right, count, silent);
    case bitcrushKind:
        // Unlike the others, the crusher takes its mix as a separate argument, outside its
        // parameter struct.
        bitcrush.configure(p.fxCrushPresent, p.fxCrushOn, static_cast<unsigned>(p.fxCrushGeneration),
                           BitcrushParameters{p.fxCrushBits, p.fxCrushHold}, p.fxCrushMix, scale);
        return fx::processEach(bitcrush, left, right, count, silent);
    // An unknown kind leaves the buffer and the silent flag as they were.
    default:
        break;
    }
    return false;
}

} // namespace pomwick
