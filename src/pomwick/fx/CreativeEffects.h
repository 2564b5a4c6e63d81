#pragma once

#include "pomwick/fx/BitcrushInstance.h"
#include "pomwick/fx/FxRenderContext.h"
#include "pomwick/fx/ModulationInstance.h"
#include "pomwick/fx/SaturationInstance.h"
#include "pomwick/model/CreativeParameters.h"

namespace pomwick
{

// The first Saturation, Flanger, Phaser and Bitcrush of a rack graph.
class CreativeEffects
{
public:
    enum Kind : int
    {
        saturationKind = 0,
        flangerKind = 1,
        phaserKind = 2,
        bitcrushKind = 3,
    };

    void prepare(double rate, SaturationQuality quality);
    void reset() noexcept;

    // Configures the instance of `kind` for this block and runs it over the buffer in place.
    void render(float* left, float* right, int count, const CreativeParameters& parameters, float wheel,
                int kind) noexcept;
    // The same inside a chain that knows whether the block is silent (`silent`, updated for the next
    // module), so that an instance holding only silence can pass a silent block over (then true).
    bool render(float* left, float* right, int count, const CreativeParameters& parameters, float wheel,
                int kind, bool& silent) noexcept;

    const SaturationInstance& saturationInstance() const noexcept { return saturation; }

    // The wet-share factor of the creative families: with full wheel depth the mod wheel alone sets
    // their wet share (wheel 0 = dry); with depth 0 the wheel does nothing.
    static float mixScale(float wheelDepth, float wheel) noexcept;

private:
    SaturationInstance saturation;
    FlangerInstance flanger;
    PhaserInstance phaser;
    BitcrushInstance bitcrush;
};

} // namespace pomwick
