#pragma once

#include "pomwick/sources/BundledSounds.h"
#include "pomwick/sources/Source.h"
#include "pomwick/voice/CharacterCue.h"
#include "pomwick/voice/PreparedBodyBank.h"
#include "pomwick/voice/PreparedExtendedBodyBank.h"

#include <array>
#include <memory>

namespace pomwick
{
// What every processor of the process shares and no note needs before the processor is prepared:
// the Wave layer's wavetable banks, the mascot's calls and the decoded cue sounds. They take longer to build than
// the rest of a processor, so the first processor starts their build on a thread of their own and
// carries on; preparing waits for them. The thread is joined when the process ends, never killed.
class BackgroundTables
{
public:
    struct Tables
    {
        PreparedExtendedBodyBank extended;
        // The basic bank's tables are levels of the extended one: copied, not summed again.
        PreparedBodyBank basic{extended};
        const CharacterCue::Tables& calls = CharacterCue::sharedTables();
        std::array<std::shared_ptr<const Source>, 6> cues = cueSounds();
    };

    // Starts the build unless it has started. Not on the audio thread.
    static void start();
    // The tables, once built (starting the build if needed and waiting for it); nullptr if memory
    // ran out while building them, when the bank sounds, the calls and the cues stay silent. Not on the audio
    // thread.
    static const Tables* await();
    // The tables if they are built, else nullptr: never waits, never allocates (the audio thread's
    // way to them).
    static const Tables* ready() noexcept;
};
} // namespace pomwick
