#pragma once

#include "pomwick/sources/PreparedFlexBank.h"
#include "pomwick/sources/PreparedSampleRegion.h"
#include "pomwick/sources/RegionRequest.h"

#include <memory>
#include <optional>

namespace pomwick
{
// What the region worker asks of the owner of the playable state: the current work order, and the
// republication of the sound with prepared data attached or a flex bank dropped. Every call runs on
// the worker's thread and takes the owner's own locks.
class RegionRequests
{
public:
    virtual ~RegionRequests() = default;

    // Frees publication slots the audio thread has retired.
    virtual void collect() = 0;
    // The current work order; empty when the sound holds everything its window needs.
    virtual std::optional<RegionRequest> regionRequest() const = 0;
    // Republishes the sound without its flex bank; true when it did.
    virtual bool bypassFlex(const RegionRequest& request) = 0;
    // Attaches prepared data to the sound and republishes it; true when the request was still current,
    // the data matched it and the sound was published.
    virtual bool commitRegion(const RegionRequest& request,
                              std::shared_ptr<const PreparedSampleRegion> region,
                              std::shared_ptr<const PreparedFlexBank> flex) = 0;
};
} // namespace pomwick
