#pragma once

#include "pomwick/model/BodyPhaseRenderContext.h"

namespace pomwick
{
class PreparedSampleReadKernel;
class PreparedBodyBank;
class PreparedExtendedBodyBank;

// What the typed controls take besides the snapshot and the adopted Patch: fixed when the processor is
// built, the same every block.
struct ControlsContext
{
    BodyPhaseRenderContext body;
    bool liveRegions = false;
    const PreparedSampleReadKernel* kernel = nullptr;
    const PreparedBodyBank* bank = nullptr;
    const PreparedExtendedBodyBank* extendedBank = nullptr;
};
} // namespace pomwick
