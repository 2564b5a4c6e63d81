#pragma once

#if defined(__x86_64__)
#include <pmmintrin.h>
#include <xmmintrin.h>
#endif

namespace pomwick::test
{

// The audio thread flushes denormals to zero: decaying tails then end in true silence.
class FlushDenormals
{
public:
#if defined(__x86_64__)
    FlushDenormals() : saved(_mm_getcsr())
    {
        _mm_setcsr(saved | 0x8040u);
    }
    ~FlushDenormals()
    {
        _mm_setcsr(saved);
    }

private:
    unsigned saved;
#endif
};

} // namespace pomwick::test
