/*
 * Works out a request's sample windows afresh and compares them with the keys of the prepared
 * data, so data made for another source, generation or window is turned down.
 */
#include "pomwick/core/PreparedDataFit.h"

#include "pomwick/sources/SampleWindow.h"
#include "pomwick/sources/Source.h"

namespace pomwick
{
bool preparedDataFits(const RegionRequest& r, int rootNote, const PreparedSampleRegion* region,
                      const PreparedFlexBank* flex)
{
    const Source& source = *r.source;
    // The key's last frame is inclusive: a window starting at 100 with length 50 needs first 100
    // and last 149.
    const auto matches = [&](const SampleRegionKey& key, const Source* origin, const SampleWindow& w)
    {
        return origin == &source && key.token == r.generation &&
               key.first == static_cast<std::uint64_t>(w.first) &&
               key.last == static_cast<std::uint64_t>(w.first + w.length - 1.0);
    };
    SampleParameters forced = r.window;
    forced.sampleRegion = true;
    SampleWindow cut;
    if (!cut.configure(forced, source.frames(), source.sampleRate, rootNote) || region == nullptr ||
        !matches(region->key, region->origin, cut))
        return false;
    if (!r.window.sampleFlex)
        return true;
    SampleWindow played;
    // Fine tuning counts only when the request itself has the region on; otherwise the bank must
    // be at 0 cents.
    const float cents = r.window.sampleRegion ? r.window.sampleFine : 0.0f;
    return played.configure(r.window, source.frames(), source.sampleRate, rootNote) && flex != nullptr &&
           flex->cents == cents && matches(flex->key, flex->origin, played);
}
} // namespace pomwick
