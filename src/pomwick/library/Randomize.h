#pragma once

#include "pomwick/model/ParameterTables.h"

#include <array>
#include <cstddef>
#include <cstdint>

// "Surprise me": a new sound drawn from a 64-bit seed. A chosen subset of the performance controls and
// sound parameters is drawn afresh inside musically useful windows and on each row's step grid, one of
// the nine Wave voices is picked and the modulation depths are held within fixed totals per target.
// Everything else keeps its value; the result depends only on the seed and the values passed in.
namespace pomwick::randomize
{
inline constexpr std::size_t valueCount = control::count + sound::count;

// The 10 performance controls in control order, then the 210 sound rows in table order; plain values.
using Values = std::array<float, valueCount>;

// Where one parameter's value is drawn.
struct Window
{
    float low = 0.0f;
    float high = 1.0f;
    bool logarithmic = false;
    float onProbability = 0.5f;   // the chance that a switch comes out on
    float zeroProbability = 0.0f; // the chance that a value comes out exactly 0
};

// One Wave-source picker item and the seven source parameters it sets.
struct Voice
{
    int id;
    std::array<float, 7> values; // bodyWave, revision, extended bandwidth, classic, family, colour, Brown
};

// The nine Wave-source picker items in picker order ("Follow preset" to "Brown noise").
extern const std::array<Voice, 9> voices;
// The sound rows the voices write, in the order of `Voice::values`.
extern const std::array<sound::Id, 7> voiceParameters;

Values draw(std::uint64_t seed, const Values& values);

bool controlIncluded(control::Id id);
bool soundIncluded(const sound::Parameter& parameter);
Window windowOf(const sound::Parameter& parameter);
void drawVoice(Values& values, std::uint64_t& state);

namespace detail
{
// SplitMix64: the next number of the state as a double in [0, 1).
double uniform(std::uint64_t& state);
float onGrid(const sound::Parameter& parameter, std::uint64_t& state);
void limitRoutes(Values& values, float low, float high);
} // namespace detail
} // namespace pomwick::randomize
