#pragma once

#include "pomwick/model/ControlHistory.h"
#include "pomwick/model/Result.h"
#include "pomwick/state/Prepared.h"
#include "pomwick/state/PreparedPair.h"
#include "pomwick/state/SessionView.h"
#include "pomwick/state/SourceTable.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <optional>

// The state blob: one little-endian binary form, "1KTP" and a version, for a single sound (versions
// 1..41), an A/B pair (42) and a session header with the master trim (43) in front of either. Readers
// check everything and either produce a complete sound or fail with one message, leaving their output
// untouched; writers only write what the readers take back.
namespace pomwick::state
{
// Replaces `out` with the session header (when `sessionTrim` is engaged) and the single-sound record.
// With a `table`, a stored recording found in it is written as a reference into it. A sound that the
// reader would refuse is not written: code 4, `out` unchanged.
control::Result encode(const ControlHistory::Snapshot& sound, juce::MemoryBlock& out,
                       const SourceTable* table, std::optional<float> sessionTrim);

// Reads one single-sound record (no session header); `table` resolves references into a pair's
// recordings and may be null.
control::Result prepare(const void* data, std::size_t size, Prepared& out, const SourceTable* table);

// Both A/B sounds with their recordings stored once; code 6 with `out` unchanged when the result
// would exceed 16 MiB.
control::Result encodePair(const ControlHistory::Snapshot& first, const ControlHistory::Snapshot& second,
                           bool bActive, juce::MemoryBlock& out, std::optional<float> sessionTrim);

// The writer for saving: the pair when there is an `other` sound, else the current one alone. When the
// pair cannot be written the current sound is written alone and the pair's failure is returned.
control::Result encodeForSave(const ControlHistory::Snapshot& current, const ControlHistory::Snapshot* other,
                              bool bActive, std::optional<float> sessionTrim, juce::MemoryBlock& out);

// An upper bound of the size of a pair container holding sounds with these sources.
std::size_t pairSizeBound(const Source& first, const Source& second);

bool isPairBlob(const void* data, std::size_t size);
control::Result preparePair(const void* data, std::size_t size, PreparedPair& out);

// Steps past a session header, checking it; any blob without one passes unchanged.
control::Result openSession(const void* data, std::size_t size, SessionView& view);

// The refusal every reader returns.
control::Result cannotOpen();
} // namespace pomwick::state
