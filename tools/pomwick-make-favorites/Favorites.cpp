/*
 * Builds the favourites as plain data, leaving the loading and encoding to the caller. Each entry
 * joins a starting point and a list of parameter changes to a sketch, which comes either from a
 * short hand-written point list or from a formula sampled at even steps. Both sketch helpers set a
 * fixed seed, so repeated calls give the same designs.
 */
#include "Favorites.h"

#include <cmath>

namespace pomwick::favorites
{
namespace
{
// Copies the points in order, with count serving as both the write index and the final total. The
// caller must keep the list within the capacity of points; the two lists below hold eight each.
Sketch pointsOf(std::initializer_list<Sketch::Point> points, bool doubleSpeed, bool jitter,
                std::uint32_t seed)
{
    Sketch s;
    for (const auto& p : points)
        s.points[s.count++] = p;
    s.doubleSpeed = doubleSpeed;
    s.jitter = jitter;
    s.seed = seed;
    return s;
}

// A buzzing flight path: a fast wobble that drifts up and down.
Sketch flightPath()
{
    Sketch s;
    // Dividing by 47 rather than 48 puts the first of the 48 points at 0 and the last at 1, so the
    // path spans the full width.
    for (int i = 0; i < 48; ++i)
    {
        const float t = static_cast<float>(i) / 47.0f;
        // The slow sine makes 1.5 cycles and the fast one 11, which leaves a little over four
        // points to a fast cycle. The depths add up to 0.23, so y stays between 0.27 and 0.73, and
        // both sines are near zero at the two ends, where y is about 0.5.
        const float y =
            0.5f - 0.18f * std::sin(t * 6.2831853f * 1.5f) - 0.05f * std::sin(t * 6.2831853f * 11.0f);
        s.points[s.count++] = {t, y, false};
    }
    s.jitter = true;
    s.seed = 0x4d4f5351;
    return s;
}
} // namespace

std::vector<Design> designs()
{
    // Ids are plain strings, so a misspelt one shows up only when the tool looks it up. In the
    // first sketch each point appears twice at the same place, and the heights lie 0, 4, 7 and 12
    // twenty-fourths from 0.5: for example, 0.5 - 0.3333333 is 4/24.
    return {
        {"icecreamtruckonjupiter",
         "ice-cream-truck-on-jupiter",
         "Ice Cream Truck On Jupiter",
         1,
         29,
         {{"balance", 0.12f},       {"tail", 900},           {"bodyWave", 6},         {"bodyOctave", 1},
          {"bodyFine", -30},        {"bodyEnvelope", 1},     {"bodyAttack", 0},       {"bodyDecay", 2200},
          {"bodySustain", 10},      {"bodyRelease", 1500},   {"modLfo1On", 1},        {"modLfo1Hz", 0.7f},
          {"modRoute1Source", 1},   {"modRoute1Target", 1},  {"modRoute1Depth", 3},   {"sketchPitch", 1},
          {"sketchPitchDepth", 12}, {"fxEnabled", 1},        {"fxSpace", 70},         {"fxLength", 85},
          {"fxDelayOn", 1},         {"fxDelayTime", 500},    {"fxDelayFeedback", 45}, {"fxDelayMix", 30},
          {"fxFlangeOn", 1},        {"fxFlangeRate", 0.12f}, {"fxFlangeMix", 35},     {"fxCrushOn", 1},
          {"fxCrushBits", 10},      {"fxCrushMix", 20},      {"sketchAmount", 1},     {"pace", 8}},
         pointsOf({{0.08f, 0.5f, true},
                   {0.08f, 0.5f, false},
                   {0.08f, 0.3333333f, true},
                   {0.08f, 0.3333333f, false},
                   {0.08f, 0.2083333f, true},
                   {0.08f, 0.2083333f, false},
                   {0.08f, 0.0f, true},
                   {0.08f, 0.0f, false}},
                  false, false, 0x4a555049)},
        {"digitalpopcorn",
         "digital-pop-corn",
         "Digital POP-corn",
         2,
         45,
         {{"balance", 0.35f},      {"tail", 120},          {"bodySourceFamily", 1}, {"bodyPulseWidth", 25},
          {"bodyEnvelope", 1},     {"bodyAttack", 0},      {"bodyDecay", 140},      {"bodySustain", 0},
          {"bodyRelease", 60},     {"modEnvOn", 1},        {"modEnvAttack", 0},     {"modEnvDecay", 60},
          {"modEnvSustain", 0},    {"modEnvRelease", 30},  {"modRoute2Source", 3},  {"modRoute2Target", 1},
          {"modRoute2Depth", 100}, {"fxCrushOn", 1},       {"fxCrushBits", 6},      {"fxCrushHold", 6},
          {"fxCrushMix", 55},      {"fxDelayOn", 1},       {"fxDelayTime", 125},    {"fxDelayFeedback", 35},
          {"fxDelayMix", 25},      {"fxDelayPingPong", 1}, {"sketchAmount", 1},     {"pace", 16}},
         pointsOf({{0.02f, 0.5f, true},
                   {0.3f, 0.5f, false},
                   {0.35f, 0.5f, true},
                   {0.5f, 0.5f, false},
                   {0.55f, 0.5f, true},
                   {0.62f, 0.5f, false},
                   {0.8f, 0.5f, true},
                   {0.98f, 0.5f, false}},
                  true, true, 0x504f5043)},
        {"mosquitosonamission",
         "mosquitos-on-a-mission",
         "Mosquito's on a Mission",
         3,
         53,
         {{"balance", 0.1f},        {"bodyWave", 3},
          {"bodyOctave", 1},        {"bodySourceFamily", 1},
          {"bodyPulseWidth", 10},   {"bodyFilter", 1},
          {"bodyCutoff", 5200},     {"bodyResonance", 3.2f},
          {"modLfo1On", 1},         {"modLfo1Hz", 7.5f},
          {"modRoute1Source", 1},   {"modRoute1Target", 1},
          {"modRoute1Depth", 2.5f}, {"modLfo2On", 1},
          {"modLfo2Hz", 0.35f},     {"modRoute2Source", 2},
          {"modRoute2Target", 3},   {"modRoute2Depth", 30},
          {"glideTime", 260},       {"sketchPitch", 1},
          {"sketchPitchDepth", 5},  {"fxFlangeOn", 1},
          {"fxFlangeRate", 2.5f},   {"fxFlangeMix", 40},
          {"sketchAmount", 1},      {"pace", 4}},
         flightPath()},
    };
}
} // namespace pomwick::favorites
