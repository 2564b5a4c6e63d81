/*
 * Wraps a forward and an inverse FFTW plan, both bound to one buffer that they transform in place.
 * The constructor checks the size, allocates the buffer and then plans on it; release() frees all
 * three. A forward pass followed by an inverse one multiplies the data by the size, since FFTW
 * does not scale.
 */
#include "ovk/stretch/ComplexFft.h"

#include <fftw3.h>

#include <climits>
#include <mutex>
#include <new>
#include <stdexcept>

namespace ovk::stretch
{
namespace
{
// The time-stretcher plans with the same library, possibly on another thread: one process-wide
// switch makes every planner call (ours and its own) take the library's planner lock.
void makePlannerThreadSafe()
{
    static std::once_flag once;
    std::call_once(once, [] { fftw_make_planner_thread_safe(); });
}
} // namespace

ComplexFft::ComplexFft(std::size_t size) : length(size)
{
    // A power of two shares no bit with the number below it: 8 & 7 is 0, but 12 & 11 is 8. The
    // upper bound is there because FFTW takes the length as an int.
    if (size < 2 || (size & (size - 1)) != 0 || size > static_cast<std::size_t>(INT_MAX))
        throw std::invalid_argument("The FFT size must be a power of two.");
    makePlannerThreadSafe();
    buffer = reinterpret_cast<std::complex<double>*>(fftw_alloc_complex(size));
    if (buffer == nullptr)
        throw std::bad_alloc();
    auto* raw = reinterpret_cast<fftw_complex*>(buffer);
    const int n = static_cast<int>(size);
    forwardPlan = fftw_plan_dft_1d(n, raw, raw, FFTW_FORWARD, FFTW_ESTIMATE);
    inversePlan = fftw_plan_dft_1d(n, raw, raw, FFTW_BACKWARD, FFTW_ESTIMATE);
    if (forwardPlan == nullptr || inversePlan == nullptr)
    {
        // The destructor does not run when the constructor throws, so the buffer and whichever
        // plan was made are freed here.
        release();
        throw std::bad_alloc();
    }
}

ComplexFft::~ComplexFft()
{
    release();
}

void ComplexFft::release() noexcept
{
    if (forwardPlan != nullptr)
        fftw_destroy_plan(static_cast<fftw_plan>(forwardPlan));
    if (inversePlan != nullptr)
        fftw_destroy_plan(static_cast<fftw_plan>(inversePlan));
    forwardPlan = inversePlan = nullptr;
    fftw_free(buffer);
    buffer = nullptr;
}

void ComplexFft::forward()
{
    fftw_execute(static_cast<fftw_plan>(forwardPlan));
}

void ComplexFft::inverse()
{
    fftw_execute(static_cast<fftw_plan>(inversePlan));
}
} // namespace ovk::stretch
