/*
 * Reports whether the float members of a pose hold real numbers. The gesture and slate overloads
 * pass their embedded pose to the ExchangePose overload and then test their own two values, so one
 * NaN or infinity anywhere among them gives false.
 */
#pragma once

#include "pomwick/scene/GesturePose.h"
#include "pomwick/scene/SlatePose.h"

#include <cmath>
#include <initializer_list>

namespace pomwick::scene::test
{
inline bool finite(const ExchangePose& p)
{
    for (float v :
         {p.x, p.y, p.scale, p.drawerOpen, p.feetTurn, p.wingTurn, p.headTurn, p.hop, p.objectX, p.objectY,
          p.objectScale, p.objectAlpha, p.outgoingX, p.outgoingY, p.outgoingScale, p.outgoingAlpha})
        if (!std::isfinite(v))
            return false;
    return true;
}

inline bool finite(const GesturePose& g)
{
    return finite(g.pose) && std::isfinite(g.headY) && std::isfinite(g.tapeTear);
}

inline bool finite(const SlatePose& s)
{
    return finite(s.pose) && std::isfinite(s.wipe) && std::isfinite(s.draw);
}
} // namespace pomwick::scene::test
