#pragma once

#include "pomwick/fx/InstanceLayout.h"
#include "pomwick/model/RackParameters.h"

namespace pomwick::test
{

// Writes a layout into the seven rack parameters it is read from.
inline void setLayout(RackParameters& p, const fx::InstanceLayout& layout)
{
    p.fxOrder = layout.fxOrder;
    p.fxDelay2Position = layout.fxDelay2Position;
    p.fxCrush2Position = layout.fxCrush2Position;
    p.fxFlange2Position = layout.fxFlange2Position;
    p.fxPhase2Position = layout.fxPhase2Position;
    p.fxSat2Position = layout.fxSat2Position;
    p.fxCompPosition = layout.fxCompPosition;
}

} // namespace pomwick::test
