#include "pomwick/fx/NativeEffectsRack.h"

#include <cmath>

namespace pomwick
{
void NativeEffectsRack::prepare(double sampleRate, FxRenderContext context)
{
    dynamics = context.nativeDynamicsProfile;
    const bool usable = std::isfinite(sampleRate) && sampleRate >= 8000.0 && sampleRate <= 384000.0;
    const double rate = usable ? sampleRate : 48000.0;
    // Saturation stages carry a fixed 31-sample latency; the limiter looks ahead 1.5 ms.
    latency = (context.saturationQuality != 0 ? 31 : 0)
              + (context.saturationQuality != 0 && context.twoSaturationProfile ? 31 : 0)
              + (dynamics ? static_cast<int>(std::ceil(0.0015 * rate)) : 0);
}
} // namespace pomwick
