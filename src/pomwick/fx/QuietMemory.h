#pragma once

#include <bit>
#include <cstdint>

namespace pomwick::fx
{

// Whether a module's memory (delay lines, filter states) holds only silence, known without scanning
// it every block: cleared memory is silent, a block with sound makes it unknown, and once the input
// has been silent for `interval` samples one scan of the memory decides again.
class QuietMemory
{
public:
    void cleared() noexcept
    {
        known = true;
        quietRun = 0;
    }
    void unknown() noexcept
    {
        known = false;
        quietRun = 0;
    }
    bool silent() const noexcept { return known; }

    // After a processed block. Silence into silent memory leaves it silent.
    template<typename Scan>
    void heard(bool silentInput, int count, int interval, Scan&& scan) noexcept
    {
        if (!silentInput)
        {
            unknown();
            return;
        }
        if (known)
            return;
        quietRun += count;
        if (quietRun >= interval)
        {
            quietRun = 0;
            known = scan();
        }
    }

private:
    bool known = true;
    int quietRun = 0;
};

// True when every value of the range is +0 (a -0 read back could come out as -0).
template<typename Range>
bool holdsSilence(const Range& values) noexcept
{
    std::uint32_t bits = 0;
    for (const float v : values)
        bits |= std::bit_cast<std::uint32_t>(v);
    return bits == 0u;
}

} // namespace pomwick::fx
