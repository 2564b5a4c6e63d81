#pragma once

namespace pomwick
{
// The windowed-sinc table of band-limited sample reads, built once at start-up.
class PreparedSampleReadKernel
{
public:
    PreparedSampleReadKernel() = default;
};
} // namespace pomwick
