#include "pomwick/sources/LiveRegionWorker.h"

namespace pomwick
{
LiveRegionWorker::LiveRegionWorker(ColdControlState& s, std::size_t b) : state(s), budget(b) {}
LiveRegionWorker::~LiveRegionWorker() = default;
} // namespace pomwick
