#pragma once

#include <bit>
#include <cstdint>
#include <type_traits>

namespace ovk::audio
{
// A division that is made again only when the bits of its dividend or divisor change: the very
// quotient of dividing every time, for runs whose operands mostly stand still. (A reciprocal
// multiplied in would change the bits.)
template<typename Real>
class HeldQuotient
{
public:
    Real operator()(Real dividend, Real divisor) noexcept
    {
        const Bits a = std::bit_cast<Bits>(dividend), b = std::bit_cast<Bits>(divisor);
        if (!held || a != heldDividend || b != heldDivisor)
        {
            quotient = dividend / divisor;
            heldDividend = a;
            heldDivisor = b;
            held = true;
        }
        return quotient;
    }

private:
    using Bits = std::conditional_t<sizeof(Real) == 8, std::uint64_t, std::uint32_t>;
    Bits heldDividend = 0, heldDivisor = 0;
    Real quotient = 0;
    bool held = false;
};
} // namespace ovk::audio
