#pragma once

namespace pomwick
{
// The choice of band-limited (windowed-sinc) sample reads: a read given a kernel weighs its taps
// with a Blackman-windowed sinc, one without reads linearly. The weights are computed per read,
// so the kernel holds no table; it stays a type so that every reader names what it reads with.
class PreparedSampleReadKernel
{
};
} // namespace pomwick
