#pragma once

namespace pomwick
{
// Thrown inside a flex preparation when its cancel predicate answers true; never leaves
// `NativeFlexPreparation::prepare`.
struct FlexCancelled
{
};
} // namespace pomwick
