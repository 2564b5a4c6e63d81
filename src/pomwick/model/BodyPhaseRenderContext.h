#pragma once

namespace pomwick
{
// Fixed Wave comparison options chosen when the processor is built; all zero/false is neutral, which
// is what the application uses.
struct BodyPhaseRenderContext
{
    double phaseComparison = 0.0; // 0..1/3
    double edgeComparison = 0.0;  // 0..1
    bool pulseEdge = false;

    bool operator==(const BodyPhaseRenderContext&) const = default;
};
} // namespace pomwick
