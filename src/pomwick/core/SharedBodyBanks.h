#pragma once

#include "pomwick/voice/PreparedBodyBank.h"
#include "pomwick/voice/PreparedExtendedBodyBank.h"

namespace pomwick
{
// The Wave layer's wavetable banks, one pair for the whole process. They take longer to sum than
// the rest of a processor takes to build, and no note needs them before the processor is prepared,
// so the first processor starts their build on a thread of its own and carries on; preparing waits
// for them. The thread is joined when the process ends, never killed.
class SharedBodyBanks
{
public:
    struct Banks
    {
        PreparedExtendedBodyBank extended;
        // The basic bank's tables are levels of the extended one: copied, not summed again.
        PreparedBodyBank basic{extended};
    };

    // Starts the build unless it has started. Not on the audio thread.
    static void start();
    // The banks, once built (starting the build if needed and waiting for it); nullptr if memory
    // ran out while building them, when the bank sounds stay silent. Not on the audio thread.
    static const Banks* await();
    // The banks if they are built, else nullptr: never waits, never allocates (the audio thread's
    // way to them).
    static const Banks* ready() noexcept;
};
} // namespace pomwick
