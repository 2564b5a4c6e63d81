#pragma once

#include <complex>
#include <cstddef>

namespace ovk::stretch
{
// A power-of-two complex FFT in double precision over its own aligned buffer: forward and inverse
// passes, both unnormalised, in place. Plans are made once per object (cheaply estimated, never
// measured), and planning is safe from any number of threads at once.
class ComplexFft
{
public:
    // Throws std::invalid_argument when `size` is not a power of two of at least 2, and
    // std::bad_alloc when memory or a plan cannot be had.
    explicit ComplexFft(std::size_t size);
    ~ComplexFft();
    ComplexFft(const ComplexFft&) = delete;
    ComplexFft& operator=(const ComplexFft&) = delete;

    std::size_t size() const { return length; }
    // The buffer both passes transform in place: `size()` values.
    std::complex<double>* data() { return buffer; }
    const std::complex<double>* data() const { return buffer; }

    void forward();
    void inverse();

private:
    void release() noexcept;

    std::size_t length = 0;
    std::complex<double>* buffer = nullptr;
    void* forwardPlan = nullptr;
    void* inversePlan = nullptr;
};
} // namespace ovk::stretch
