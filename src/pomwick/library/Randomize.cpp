/*
 * Draws a new set of parameter values from a 64-bit seed. draw copies the values it is given and
 * passes one running state through the drawing steps: the included controls, then the included
 * sound rows, then one voice; last it scales the route depths. For each row onGrid asks windowOf
 * for a range and odds, takes numbers from the state and lands on the row's step grid. Because the
 * steps share the state, the order of the rows and how many numbers each one takes are part of the
 * result for a seed.
 */
#include "pomwick/library/Randomize.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace pomwick::randomize
{
namespace
{
using sound::Id;

constexpr std::size_t at(Id id)
{
    return control::count + sound::index(id);
}

bool endsWith(std::string_view id, std::string_view end)
{
    return id.size() >= end.size() && id.substr(id.size() - end.size()) == end;
}

bool startsWith(std::string_view id, std::string_view start)
{
    return id.substr(0, start.size()) == start;
}

bool isSwitch(const sound::Parameter& p)
{
    return p.minimum == 0.0f && p.maximum == 1.0f && p.step == 1.0f;
}

bool is(const sound::Parameter& p, Id id)
{
    // Rows are told apart by address, so p must refer to the table's own row; a copy of it would
    // match nothing here.
    return &p == &sound::row(id);
}

bool is(const sound::Parameter& p, control::Id id)
{
    return &p == &control::row(id);
}

// The rows "Surprise me" leaves alone: the sample settings, the object loop, the Wave source switches
// (the voice sets them), the note mode and glide, the effect order and oversampling, the limiter.
constexpr std::array<Id, 28> keptSound{Id::sampleRegion,
                                       Id::sampleRoot,
                                       Id::sampleFine,
                                       Id::sampleStart,
                                       Id::sampleEnd,
                                       Id::sampleFadeIn,
                                       Id::sampleFadeOut,
                                       Id::sampleGain,
                                       Id::sampleTracking,
                                       Id::samplePlayback,
                                       Id::sampleFlex,
                                       Id::objectLoop,
                                       Id::objectLoopStart,
                                       Id::objectLoopEnd,
                                       Id::objectLoopSeam,
                                       Id::objectLoopSoft,
                                       Id::bodySourceRevision,
                                       Id::bodyExtendedBandwidth,
                                       Id::bodyClassicSource,
                                       Id::noteMode,
                                       Id::glideTime,
                                       Id::fxOrder,
                                       Id::fxOversampleRealtime,
                                       Id::fxOversampleOffline,
                                       Id::fxLimitOn,
                                       Id::fxLimitDrive,
                                       Id::fxLimitCeiling,
                                       Id::fxLimitRelease};

struct Limits
{
    float low, high;
    bool logarithmic = false;
};

void limit(Window& w, const sound::Parameter& p, Limits l)
{
    // The window is cut to the row's own range, so a limit wider than the row cannot carry a value
    // outside it.
    w.low = std::max(p.minimum, l.low);
    w.high = std::min(p.maximum, l.high);
    w.logarithmic = l.logarithmic;
}

constexpr std::array<Id, 4> routeTargets{Id::modRoute1Target, Id::modRoute2Target, Id::modRoute3Target,
                                         Id::modRoute4Target};
constexpr std::array<Id, 4> routeDepths{Id::modRoute1Depth, Id::modRoute2Depth, Id::modRoute3Depth,
                                        Id::modRoute4Depth};
} // namespace

const std::array<sound::Id, 7> voiceParameters{
    Id::bodyWave,         Id::bodySourceRevision, Id::bodyExtendedBandwidth, Id::bodyClassicSource,
    Id::bodySourceFamily, Id::bodyNoiseColor,     Id::bodyBrownNoise};

// Every item lists all seven values in the order of voiceParameters, zeros too, so choosing one
// clears what another voice set. Sine after Saw, for instance, takes revision and bandwidth from 1
// back to 0.
const std::array<Voice, 9> voices{{
    {1, {0, 0, 0, 0, 0, 0, 0}},  // "Follow preset"
    {3, {2, 0, 0, 0, 0, 0, 0}},  // "Sine"
    {13, {0, 0, 0, 1, 0, 0, 0}}, // "Triangle"
    {11, {3, 1, 1, 0, 0, 0, 0}}, // "Saw"
    {12, {4, 1, 1, 0, 0, 0, 0}}, // "Square"
    {14, {0, 0, 0, 0, 1, 0, 0}}, // "Pulse"
    {15, {0, 0, 0, 0, 2, 0, 0}}, // "White noise"
    {16, {0, 0, 0, 0, 2, 1, 0}}, // "Pink noise"
    {17, {0, 0, 0, 0, 2, 0, 1}}, // "Brown noise"
}};

bool controlIncluded(control::Id id)
{
    using C = control::Id;
    return id == C::texture || id == C::tail || id == C::balance || id == C::sketchAmount;
}

bool soundIncluded(const sound::Parameter& p)
{
    if (!p.automatable)
        return false;
    if (std::any_of(keptSound.begin(), keptSound.end(), [&p](Id id) { return is(p, id); }))
        return false;
    const std::string_view id = p.id;
    // Matched by name rather than listed in keptSound, so a new fx row ending in Position is left
    // alone without a change there.
    return !(startsWith(id, "fx") && endsWith(id, "Position"));
}

Window windowOf(const sound::Parameter& p)
{
    Window w;
    w.low = p.minimum;
    w.high = p.maximum;
    const std::string_view id = p.id;
    if (isSwitch(p))
    {
        // The ending of the id decides the odds: these switches come on in about 3 draws of 10,
        // the others in half.
        const bool rarelyOn = endsWith(id, "On") || endsWith(id, "Enabled") || endsWith(id, "Filter") ||
                              endsWith(id, "Envelope");
        w.onProbability = rarelyOn ? 0.3f : 0.5f;
        return w;
    }
    // These rows are settled before the general name rules below, so an fxComp row outside the
    // four named here keeps its full range even if its id ends in Attack, Release or Mix.
    if (startsWith(id, "fxComp"))
    {
        if (is(p, Id::fxCompMix))
            limit(w, p, {40, 100});
        else if (is(p, Id::fxCompRatio))
            limit(w, p, {1.5f, 10});
        else if (is(p, Id::fxCompMakeup))
            limit(w, p, {0, 6});
        else if (is(p, Id::fxCompThreshold))
            limit(w, p, {-40, -6});
        return w;
    }
    // The chain takes the first rule that matches, so its order counts: an fx id that contains
    // Feedback and ends in Mix would get -65..65, not 0..70. A row that matches no rule keeps its
    // full range.
    if (startsWith(id, "modRoute") && endsWith(id, "Depth"))
    {
        limit(w, p, {-60, 60});
        w.zeroProbability = 0.6f;
    }
    else if (endsWith(id, "Attack"))
        limit(w, p, {1, 800, true});
    else if (endsWith(id, "Decay") || endsWith(id, "Release"))
        limit(w, p, {5, 4000, true});
    else if (endsWith(id, "Sustain"))
        limit(w, p, {15, 100});
    else if (is(p, Id::bodyCutoff) || is(p, Id::utilityCutoff))
        limit(w, p, {400, 18000, true});
    else if (endsWith(id, "Resonance"))
        w.high = std::min(2.5f, p.maximum);
    else if (id.find("Feedback") != std::string_view::npos)
        limit(w, p, {-65, 65});
    else if (id.size() > 2 && startsWith(id, "fx") && endsWith(id, "Mix"))
        limit(w, p, {0, 70});
    else if (is(p, control::Id::balance))
        limit(w, p, {0, 0.8f});
    else if (is(p, Id::bodyFine))
        limit(w, p, {-20, 20});
    else if (is(p, Id::bodyLevel))
        limit(w, p, {40, 100});
    else if (is(p, Id::bodyOctave))
        limit(w, p, {-1, 1});
    else if (is(p, Id::modLfo1Hz) || is(p, Id::modLfo2Hz))
        w.logarithmic = true;
    else if (is(p, Id::fxDelayTime) || is(p, Id::fxDelay2Time))
        limit(w, p, {20, 1200, true});
    else if (is(p, Id::utilityLevel) || is(p, Id::gestureDepth))
        limit(w, p, {0, 60});
    else if (is(p, Id::wheelVibrato))
        limit(w, p, {0, 40});
    else if (is(p, Id::gestureXDepth) || is(p, Id::gestureYDepth))
        limit(w, p, {-60, 60});
    else if (is(p, Id::pressureCutoff) || is(p, Id::bodyVelocityCutoff))
        limit(w, p, {0, 2.5f});
    else if (is(p, Id::bodyKeyTracking))
        limit(w, p, {-50, 50});
    else if (is(p, Id::expressionDepth))
        limit(w, p, {0, 50});
    else if (is(p, Id::sketchBodyCutoff) || is(p, Id::sketchUtilityCutoff))
        limit(w, p, {-1.5f, 1.5f});
    return w;
}

namespace detail
{
double uniform(std::uint64_t& state)
{
    state += 0x9e3779b97f4a7c15ull;
    auto z = state;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    // The top 53 bits, as many as a double's significand holds, are scaled by 2^-53, so the
    // largest result is 1 - 2^-53 and 1 itself cannot come out.
    return static_cast<double>(z >> 11) * 0x1.0p-53;
}

float onGrid(const sound::Parameter& p, std::uint64_t& state)
{
    const auto w = windowOf(p);
    // A switch or a forced zero uses this one number only; other rows take a second one below.
    // Changing that would shift the numbers of every row drawn afterwards.
    const double u1 = uniform(state);
    if (isSwitch(p))
        return static_cast<double>(w.onProbability) > u1 ? 1.0f : 0.0f;
    if (w.zeroProbability > 0.0f && static_cast<double>(w.zeroProbability) > u1)
        return 0.0f;
    const double m = p.minimum;
    const double s = p.step;
    const double low = w.low, high = w.high;
    // first and last are the grid steps inside the window, counted from the row's minimum. The
    // millionth of a step forgives rounding in the division, which could otherwise lose a step
    // right on the edge. With minimum 0, step 1 and a window of 40 to 100 they are 40 and 100.
    const double first = std::ceil((low - m) / s - 0.000001);
    const double last = std::floor((high - m) / s + 0.000001);
    const double u2 = uniform(state);
    // The even draw gives each of the last - first + 1 steps the same chance: from 40 to 100 there
    // are 61, and a u2 of 0.5 gives floor(30.5) + 40 = 70.
    double index = 0.0;
    if (w.logarithmic)
    {
        // Equal shares of u2 cover equal ratios, so low must be above 0. From 20 to 1200 a u2 of
        // 0.5 gives 20 * sqrt(60), about 155, where an even draw would give about 610.
        const double v = low * std::pow(high / low, u2);
        index = std::clamp(std::round((v - m) / s), first, last);
    }
    else
        index = std::floor((last - first + 1.0) * u2) + first;
    return std::clamp(static_cast<float>(index * s + m), p.minimum, p.maximum);
}

void limitRoutes(Values& values, float low, float high)
{
    for (const int target : {2, 4, 5, 6, 7})
    {
        float negative = 0.0f, positive = 0.0f;
        const auto routesTo = [&values, target](std::size_t r)
        { return static_cast<int>(values[at(routeTargets[r])]) == target; };
        for (std::size_t r = 0; r < routeDepths.size(); ++r)
            if (routesTo(r))
            {
                // The two signs are summed apart, so a -40 and a 40 on one target do not cancel
                // before the limits are checked.
                const float d = values[at(routeDepths[r])];
                (d < 0.0f ? negative : positive) += d;
            }
        const float lower = target == 2 || target == 5 ? -40.0f : low;
        for (std::size_t r = 0; r < routeDepths.size(); ++r)
        {
            if (!routesTo(r))
                continue;
            auto& d = values[at(routeDepths[r])];
            // Routes of one sign shrink by the same factor, which keeps their proportions. On
            // target 2, depths of -30 and -50 sum to -80 against a limit of -40 and become -15 and
            // -25. Truncating to tenths moves towards zero, so the total does not creep past the
            // limit again. The sums have to be complete before the first depth is changed.
            if (d < 0.0f && negative < lower)
                d = std::trunc(d * (lower / negative) * 10.0f) / 10.0f;
            else if (d > 0.0f && positive > high)
                d = std::trunc(d * (high / positive) * 10.0f) / 10.0f;
        }
    }
}
} // namespace detail

void drawVoice(Values& values, std::uint64_t& state)
{
    // uniform stays below 1, so the product floors to 0..8. The 9.0 has to follow the size of
    // voices, or an added item would never be picked.
    const auto item =
        std::min(static_cast<std::size_t>(std::floor(9.0 * detail::uniform(state))), voices.size() - 1);
    for (std::size_t i = 0; i < voiceParameters.size(); ++i)
        values[at(voiceParameters[i])] = voices[item].values[i];
}

Values draw(std::uint64_t seed, const Values& values)
{
    Values out = values;
    std::uint64_t state = seed;
    for (std::size_t i = 0; i < control::count; ++i)
        if (controlIncluded(static_cast<control::Id>(i)))
            out[i] = detail::onGrid(control::parameters[i], state);
    for (std::size_t i = 0; i < sound::count; ++i)
        if (soundIncluded(sound::parameters[i]))
            out[control::count + i] = detail::onGrid(sound::parameters[i], state);
    // The voice comes after the sound loop because it overwrites rows that loop may have drawn,
    // such as bodyWave. The limits come last because they need the final targets and depths.
    drawVoice(out, state);
    detail::limitRoutes(out, -50.0f, 50.0f);
    return out;
}
} // namespace pomwick::randomize
