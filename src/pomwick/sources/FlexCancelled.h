#pragma once

#include <functional>

namespace pomwick
{
// Thrown inside a flex preparation when its cancel predicate answers true; never leaves
// `NativeFlexPreparation::prepare`.
struct FlexCancelled
{
};

inline void throwIfCancelled(const std::function<bool()>& cancel)
{
    if (cancel && cancel())
        throw FlexCancelled{};
}
} // namespace pomwick
