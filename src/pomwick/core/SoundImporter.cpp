/*
 * Carries an audio file from the caller's thread to the worker, which decodes it and commits it to
 * the control state. importFile claims the busy flag and takes a token before it posts the job,
 * and the job gives the token back with its commit. The flag is cleared by the job, or by
 * importFile when posting fails.
 */
#include "pomwick/core/SoundImporter.h"

#include "pomwick/sources/AudioFileInput.h"

namespace pomwick
{
SoundImporter::SoundImporter(ColdControlState& c) : control(c) {}

void SoundImporter::importFile(juce::File file, std::function<void()> onImported)
{
    using control::Result;
    // The exchange tests and sets in one step, so two callers cannot both find it free. The
    // refused call leaves the flag alone, since it belongs to the import under way.
    if (importBusy.exchange(true))
    {
        control.report({Result::superseded, "A sound is already opening. Try again when it finishes.", 0});
        return;
    }
    // Taken before the job is queued, so that a sound chosen during the decoding counts as newer.
    const auto token = control.beginImport();
    try
    {
        startJob(std::move(file), token, std::move(onImported));
    }
    catch (...)
    {
        // No job was posted, so nothing else would clear the flag.
        importBusy.store(false);
        control.report({Result::unavailable, audiofile::preparingFailedMessage, 0});
    }
}

void SoundImporter::startJob(juce::File file, std::uint64_t token, std::function<void()> onImported)
{
    using control::Result;
    worker.post(
        [this, file = std::move(file), token, onImported = std::move(onImported)]
        {
            // The flag clears after the outcome is reported, whichever way the job ends; a job that
            // throws (out of memory) reports a failure instead of leaving imports refused for good or
            // ending the process.
            struct Idle
            {
                std::atomic<bool>& busy;
                ~Idle() { busy.store(false); }
            } idle{importBusy};
            try
            {
                const auto prepared = audiofile::prepare(file);
                if (prepared.code != Result::success)
                {
                    control.report({prepared.code, prepared.message, 0});
                    return;
                }
                // Not reached when decoding fails. If the callback throws, the commit is skipped
                // and a failure is reported.
                if (onImported)
                    onImported();
                const auto result = control.commitImport(prepared.source, token);
                control.report(result.succeeded() ? Result{Result::success,
                                                           "Sound added to the drawer. Set Original note in "
                                                           "Details if needed.",
                                                           result.generation}
                                                  : result);
            }
            catch (...)
            {
                // Reporting can throw too; the empty catch keeps that from leaving the job.
                try
                {
                    control.report({Result::unavailable, audiofile::preparingFailedMessage, 0});
                }
                catch (...)
                {
                }
            }
        });
}
} // namespace pomwick
