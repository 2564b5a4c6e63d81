#pragma once

namespace pomwick::fx
{

// Follows an instance's lifecycle revision. The first revision seen is adopted; a different one
// makes a restart pending (the owner fades out, clears its memory and then adopts it), and the
// pending restart is dropped again when the revision comes back while the instance is enabled.
class LifecycleRestart
{
public:
    void observe(unsigned generation, bool enabled) noexcept
    {
        if (!seen)
        {
            seen = true;
            revision = generation;
            pendingRevision = generation;
            restartPending = false;
            return;
        }
        pendingRevision = generation;
        if (generation != revision)
            restartPending = true;
        else if (restartPending && enabled)
            restartPending = false;
    }

    bool pending() const noexcept { return restartPending; }

    void adopt() noexcept
    {
        revision = pendingRevision;
        restartPending = false;
    }

    void forget() noexcept
    {
        seen = false;
        restartPending = false;
    }

private:
    bool seen = false;
    bool restartPending = false;
    unsigned revision = 0;
    unsigned pendingRevision = 0;
};

} // namespace pomwick::fx
