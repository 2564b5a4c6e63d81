/*
 * Turns the page's raw parameter values into a voice's settings, renders a short stretch of noise
 * and converts between values and handle positions. Positions are fractions of the plot with y
 * growing downwards, so a higher level or resonance has a smaller y.
 */
#include "pomwick/soundeditor/UtilityPreview.h"

#include "pomwick/voice/UtilityVoice.h"

#include <algorithm>
#include <cmath>

namespace pomwick::ui
{
namespace
{
bool on(float v)
{
    return v > 0.5f;
}
} // namespace

UtilityParameters UtilityPreview::parameters(const Values& v)
{
    UtilityParameters p;
    p.utilityEnabled = on(v[0]);
    p.utilityColor = on(v[10]) ? 2u : on(v[1]) ? 1u : 0u;
    p.utilityLevel = v[2] / 100.0f;
    p.envelope = {v[3], v[4], v[5] / 100.0f, v[6], 1, 2, 2};
    p.utilityFilter = on(v[7]);
    p.utilityCutoff = v[8];
    p.utilityResonance = v[9];
    return p;
}

UtilityPreview::Samples UtilityPreview::render(UtilityParameters p)
{
    p.utilityEnabled = true;
    p.envelope = {0.0f, 0.0f, 1.0f, 0.0f, 1, 2, 2};
    UtilityVoice voice;
    voice.start(sampleRate, 1.0f, p, BodyNoteContext{seed});
    for (int i = 0; i < skipped; ++i)
        voice.next();
    Samples out{};
    for (auto& s : out)
    {
        const float v = voice.next();
        // A non-finite sample becomes silence, so it cannot spoil the drawn path.
        s = std::isfinite(v) ? v : 0.0f;
    }
    return out;
}

juce::Point<float> UtilityPreview::levelHandle(float levelPercent)
{
    return {0.2f, 0.5f - 0.45f * levelPercent / 100.0f};
}

float UtilityPreview::levelAfter(float levelPercent, float dy)
{
    return std::clamp(levelPercent - dy * 100.0f / 0.45f, 0.0f, 100.0f);
}

juce::Point<float> UtilityPreview::filterHandle(float cutoffHz, float resonance)
{
    const double x = cutoffHz < 20.0f ? 0.0 : BodyFilterPlot::cutoffToX(std::min(cutoffHz, 20000.0f));
    // The fixed y is where resonanceAt() gives 0.5: 12 - 60 * 0.30034333 is about -6.02 dB.
    const double y = resonance < 0.5f ? 0.30034333 : BodyFilterPlot::resonanceToY(std::min(resonance, 4.0f));
    return {static_cast<float>(x), static_cast<float>(y)};
}

float UtilityPreview::cutoffAt(float x)
{
    if (x < 0.0f)
        return 20.0f;
    // The range is logarithmic: x = 0.5 gives 20 * sqrt(1000), about 632 Hz.
    return 20.0f * std::pow(1000.0f, std::min(x, 1.0f));
}

float UtilityPreview::resonanceAt(float y)
{
    return std::clamp(std::pow(10.0f, (12.0f - 60.0f * y) / 20.0f), 0.5f, 4.0f);
}
} // namespace pomwick::ui
