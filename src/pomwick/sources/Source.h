#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace pomwick
{
// One playable sound. Filled once by its producer, given its mip levels by `prepareSource`, then
// shared as a pointer to const and only read from every thread, the audio thread included.
struct Source
{
    static constexpr std::size_t mipLevelCount = 12;
    using MipLevels = std::array<std::vector<float>, mipLevelCount>;

    std::vector<float> left;
    std::vector<float> right; // empty for a mono source, else exactly as long as `left`
    MipLevels leftMips;       // level j holds floor(n / 2^(j+1)) values; unbuilt levels stay empty
    MipLevels rightMips;
    std::string name = "Rubber Band";
    int objectIndex = -1; // 0..8 only for a synthesised drawer sound
    double sampleRate = 48000.0;

    Source() = default;
    Source(Source&&) noexcept = default;
    Source& operator=(Source&&) noexcept = default;
    // Sources are built in place and moved into shared storage: a copy is always a mistake.
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    std::size_t frames() const { return left.size(); }
    bool mono() const { return right.empty(); }
    // Usable mip levels of the left channel: the levels before the first empty one.
    std::size_t mipLevels() const;
};

// Fills `levels` with successive half-band filtered, decimated copies of `channel`, stopping at
// the first level whose predecessor has fewer than 128 values. Levels that are not built are
// cleared. Throws std::bad_alloc when memory runs out.
void buildMipLevels(const std::vector<float>& channel, Source::MipLevels& levels);

// How wide the mip levels' filter runs: as wide as the processor allows, or two lanes, as where it
// lacks AVX2 (so that a test can run that path on any machine). The values are the same either way.
enum class MipFilterWidth
{
    widest,
    pairs
};
void buildMipLevels(const std::vector<float>& channel, Source::MipLevels& levels, MipFilterWidth width);

// Builds the mip levels of both channels (the right one only when present).
void prepareSource(Source& source);

// Same rate and sample-for-sample equal channels; a NaN sample never matches. Stops at the first
// difference.
bool sameAudio(const Source& a, const Source& b);
} // namespace pomwick
