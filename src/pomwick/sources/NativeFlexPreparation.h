#pragma once

#include "pomwick/sources/FlexFailure.h"
#include "pomwick/sources/PreparedFlexBank.h"
#include "pomwick/sources/SampleRegionKey.h"
#include "pomwick/sources/Source.h"

#include <cstddef>
#include <functional>
#include <variant>

namespace pomwick
{
struct FlexAnalysis;
class PreparedSampleReadKernel;

// Builds a flex bank: the region rendered at every semitone from -24 to +24 (plus a fine tuning),
// each keeping the region's duration. The harmonic part is time-stretched, the percussive part laid
// out by grains that copy each attack's neighbourhood unstretched, and both are read back to the
// region's length at the pitch ratio. Runs on the region worker's thread; nothing is thrown out.
class NativeFlexPreparation
{
public:
    static constexpr std::size_t bytesPerFrame = 784; // 49 stereo renders with their mip levels

    // `budget`: bytes the renders may hold. `cancel` (may be empty) is polled at every render,
    // stretch chunk, grain and analysis frame.
    static std::variant<PreparedFlexBank, FlexFailure> prepare(const Source& source, SampleRegionKey key,
                                                               std::size_t budget,
                                                               const std::function<bool()>& cancel,
                                                               float cents);

    // One render of the analysed region at `semitones`, exactly as long as the region; stereo, at the
    // region's rate, without mip levels. Throws FlexCancelled, std::runtime_error when the stretcher
    // fails, std::bad_alloc.
    static Source render(const FlexAnalysis& analysis, double semitones,
                         const PreparedSampleReadKernel& kernel, const std::function<bool()>& cancel);
};
} // namespace pomwick
