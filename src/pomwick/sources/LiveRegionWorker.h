#pragma once

#include <cstddef>

namespace pomwick
{
class ColdControlState;

// The thread that prepares selected sample regions for the current sound.
class LiveRegionWorker
{
public:
    LiveRegionWorker(ColdControlState& state, std::size_t budget);
    ~LiveRegionWorker();
    LiveRegionWorker(const LiveRegionWorker&) = delete;
    LiveRegionWorker& operator=(const LiveRegionWorker&) = delete;

private:
    ColdControlState& state;
    std::size_t budget;
};
} // namespace pomwick
