#pragma once

#include "pomwick/model/Controls.h"
#include "pomwick/model/Patch.h"
#include "pomwick/model/Timing.h"
#include "pomwick/sources/PreparedSampleReadKernel.h"
#include "pomwick/sources/Source.h"

#include <array>
#include <cstdint>

namespace pomwick::scene
{
enum class CueKind : std::uint8_t
{
    regionAudition = 0,
    object = 1,
    tape = 2,
    drawer = 3,
    slate = 4
};

// The scene's cue sounds (silent until the player is built).
class CuePlayer
{
public:
    struct StateWords
    {
        std::uint64_t state = 0;
        std::uint64_t length = 0;
    };

    void prepare(double, std::array<const Source*, 6>) {}
    void request(CueKind, const Patch*, int, std::uint32_t, bool, bool, bool, const SampleParameters*,
                 const PreparedSampleReadKernel*)
    {
    }
    void dropWithFade() {}
    bool servesDrawerCue() const { return false; }
    bool servesSlateCue() const { return false; }
    void setGainTarget(float) {}
    void render(float*, float*, int, float, const Controls&, Timing) {}
    float peak() const { return 0.0f; }
    StateWords stateWords() const { return {}; }
    bool references(const Patch*) const { return false; }
};
} // namespace pomwick::scene
