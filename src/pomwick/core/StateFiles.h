#pragma once

#include "pomwick/core/ColdControlState.h"
#include "pomwick/fx/FxRenderContext.h"
#include "pomwick/model/PatchPublication.h"
#include "pomwick/model/Result.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace pomwick
{
// The whole state as bytes and files: host state and patch files are state blobs. Everything is read
// and checked before anything changes; a restore replaces the sound, its parameters, the A/B slots and
// the history at once, or nothing. Every outcome of a file or host operation goes to the status line.
class StateFiles
{
public:
    // `profile` is the processor's effect profile; `stateGeneration` grows with every restored state.
    StateFiles(ColdControlState& control, PatchPublication& publication, const FxRenderContext& profile,
               std::atomic<std::uint64_t>& stateGeneration);

    // Fails (code 6, out holding the current sound alone) when the A/B pair is too large to save.
    control::Result encode(juce::MemoryBlock& out, bool withSession);
    // The current sound alone as saving writes it: never an A/B pair, never the session's trim.
    control::Result encodeSound(juce::MemoryBlock& out) const;
    control::Result restore(const void* data, std::size_t size, bool fromHost);
    // A host's state: a refused one is kept as a dated patch file in the refused-state folder.
    void restoreFromHost(const void* data, std::size_t size);
    control::Result savePatchFile(const juce::File& file);
    control::Result loadPatchFile(const juce::File& file);
    void setRefusedStateFolder(const juce::File& folder) { refusedStateFolder = folder; }
    const juce::String& hostStateRefusal() const { return lastHostRefusal; }

private:
    // Reads, checks and adopts a blob (the readers' own sentences on failure).
    control::Result adopt(const void* data, std::size_t size, bool fromHost);
    // Code 2 when the sound needs an effect profile this processor was not built with.
    control::Result checkProfile(const ControlHistory::Snapshot& sound) const;
    juce::String keepRefusedState(const void* data, std::size_t size) const;
    // After a state is adopted: the interface is told, and the region worker given time to settle.
    void adopted();

    ColdControlState& control;
    PatchPublication& publication;
    const FxRenderContext& profile;
    std::atomic<std::uint64_t>& stateGeneration;
    juce::File refusedStateFolder;
    juce::String lastHostRefusal;
};
} // namespace pomwick
