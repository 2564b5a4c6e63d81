/*
 * Decides how a wave change is carried out from flags alone, testing them in order, so a silent
 * layer settles the route before a running animation is considered.
 */
#include "pomwick/editor/WaveRoutes.h"

namespace pomwick::ui
{
WaveRoute chooseWaveRoute(int id, bool hasChoice, bool reducedMotion, bool waveLayer, bool busy)
{
    if (!hasChoice)
        return WaveRoute::none;
    if (reducedMotion || id == 1 || !waveLayer)
        return WaveRoute::applyNow;
    return busy ? WaveRoute::queue : WaveRoute::slate;
}

NextWaveRoute nextWaveRoute(bool waveLayer, bool busy)
{
    if (!waveLayer)
        return NextWaveRoute::turnLayerOn;
    return busy ? NextWaveRoute::queue : NextWaveRoute::slate;
}
} // namespace pomwick::ui
