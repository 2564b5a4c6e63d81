#pragma once

#include "pomwick/controls/BodyFilterPlot.h"
#include "pomwick/model/BodyDesignParameters.h"
#include "pomwick/model/BodyKind.h"
#include "pomwick/model/BodyPhaseRenderContext.h"
#include "pomwick/model/ParameterTables.h"

#include <array>
#include <cstdint>

namespace pomwick::ui
{
// An offline render of one new Wave note at A3, as the Wave page shows it: a private voice at
// 48 kHz, full velocity, the fixed note seed, 50 ms skipped, then 512 samples. Message thread only;
// it shares nothing with the audio thread but the read-only wavetable banks.
class BodyPreview
{
public:
    BodyPreview() = delete;

    static constexpr double sampleRate = 48000.0;
    static constexpr double frequency = 220.0; // A3
    static constexpr std::uint32_t seed = 0x3CFEE5EF;
    static constexpr int skipped = 2400;
    static constexpr int length = 512;
    using Samples = std::array<float, length>;

    // Everything one render depends on; a render is repeated only when one of these changes.
    struct Request
    {
        BodyKind kind = BodyKind::hybrid;
        BodyDesignParameters design;
        bool operator==(const Request&) const = default;
    };

    // The request for the current sound values: the cutoff moved to the preview note by key
    // tracking, the edge from its parameter or the comparison amount, brown noise as family 2.
    static Request request(const sound::Values& values, BodyKind kind, const BodyPhaseRenderContext& phase,
                           const PreparedBodyBank* bank, const PreparedExtendedBodyBank* extendedBank);
    // The cutoff a note at A3 hears: key tracking k percent moves it by -3 k/100 semitones
    // (k limited to +-100; a value that is not finite moves nothing), kept within 20..20000 Hz.
    static float previewCutoff(float cutoffHz, float keyTrackingPercent);

    // The 512 samples; silence where the voice gives anything that is not a finite number.
    static Samples render(const Request& request);

    // The response the Filter view draws: the ideal low-pass at the cutoff without key tracking. A
    // value that is not a number counts as the nearest limit, so the curve is always finite.
    static BodyFilterPlot::Response filterCurve(float cutoffHz, float resonance);
};
} // namespace pomwick::ui
