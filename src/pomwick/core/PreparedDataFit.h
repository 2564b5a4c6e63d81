#pragma once

#include "pomwick/sources/PreparedFlexBank.h"
#include "pomwick/sources/PreparedSampleRegion.h"
#include "pomwick/sources/RegionRequest.h"

namespace pomwick
{
// Whether prepared data answers a region request for the request's source played at `rootNote`: the
// region cut from that source for this request's window (with the region forced on), and, with flex
// on, a flex bank for the played window at the window's cents.
bool preparedDataFits(const RegionRequest& request, int rootNote, const PreparedSampleRegion* region,
                      const PreparedFlexBank* flex);
} // namespace pomwick
