#pragma once

#include "pomwick/core/ColdControlState.h"
#include "pomwick/core/SerialWorker.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>

namespace pomwick
{
// Imports WAV and AIFF files as new drawer sounds: each is decoded on the importer's one thread, which
// then commits it to the control state (unless a newer sound choice came first) and reports the
// outcome on the status line. At most one import runs at a time.
class SoundImporter
{
public:
    explicit SoundImporter(ColdControlState& control);

    // `onImported`, when set, runs on the importer's thread once the file is decoded, before the commit.
    void importFile(juce::File file, std::function<void()> onImported);
    bool busy() const { return importBusy.load(); }

private:
    void startJob(juce::File file, std::uint64_t token, std::function<void()> onImported);

    ColdControlState& control;
    std::atomic<bool> importBusy{false};
    // Last, so that its thread stops before the flag it clears goes away.
    SerialWorker worker;
};
} // namespace pomwick
