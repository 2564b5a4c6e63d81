#pragma once

namespace pomwick::ui
{
// Where a Wave-source choice goes: applied at once, queued behind the running animation, or drawn
// in by the slate.
enum class WaveRoute
{
    none,
    applyNow,
    queue,
    slate,
};

// A choice from the Wave menu. "Follow preset", reduced motion and a silent Wave layer apply at
// once; otherwise the slate draws it, after the animation that runs.
WaveRoute chooseWaveRoute(int id, bool hasChoice, bool reducedMotion, bool waveLayer, bool busy);

enum class NextWaveRoute
{
    turnLayerOn,
    queue,
    slate,
};

// "Next wave" on a silent Wave layer only turns the layer on.
NextWaveRoute nextWaveRoute(bool waveLayer, bool busy);
} // namespace pomwick::ui
