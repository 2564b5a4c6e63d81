#pragma once

#include <array>
#include <vector>

namespace ovk::audio
{
// Polyphase oversampler with Kaiser-windowed sinc filters. Every filter bank of every quality and
// factor is designed in prepareCapacity, so changing the factor on the audio thread only selects a
// bank and clears the histories.
class Oversampler
{
public:
    // Factor: 0 off, 1 = 2x, 2 = 4x, 3 = 8x, 4 = 16x, 5 = 32x.
    enum Mode : int
    {
        off = 0,
        x2 = 1,
        x4 = 2,
        x8 = 3,
        x16 = 4,
        x32 = 5,
    };
    // Taps per phase 16, 32 or 64 with Kaiser beta 8, 10 or 12.
    enum FilterQuality : int
    {
        shortFilter = 0,
        mediumFilter = 1,
        longFilter = 2,
    };

    struct FilterBank
    {
        int factor = 1;
        int taps = 0;
        int tapsPerPhase = 0;
        std::vector<float> coefficients;
        // The polyphase table stored tap by tap: entry j x factor + k is tap j (oldest input first)
        // of phase k, so that one pass over the window gives every phase at once.
        std::vector<float> polyphase;
        // At 8x, the polyphase table with taps in pairs: entry (j / 2) x 16 + 2k + j % 2 is tap j of
        // phase k, so one vector holds two successive taps of every phase side by side.
        std::vector<float> paired;
        std::vector<float> reversed;
    };

    static constexpr int historyLength = 2048;

    Oversampler();
    Oversampler(const Oversampler&) = delete;
    Oversampler& operator=(const Oversampler&) = delete;

    // Allocates; never call on the audio thread.
    void prepareCapacity(double sampleRate, int maxBlock, int channels, FilterQuality quality, bool large);

    // Keeps 2x, 4x and 8x; every other value turns oversampling off. Clears the histories.
    void setMode(int mode);
    int mode() const { return modeInUse; }
    int factor() const { return bank->factor; }
    const FilterBank& filterBank() const { return *bank; }
    const FilterBank& filterBank(FilterQuality quality, int mode) const;

    // Returns the channel's buffer holding count x factor samples.
    float* upsample(const float* const* input, int count, int channel);
    // Reads count x factor samples and writes count samples.
    void downsample(const float* input, float* output, int count, int channel);

    // True when both channels' histories hold only +0.
    bool holdsSilence() const;
    // What upsample() and downsample() do to one channel over `count` silent samples while its
    // histories hold only silence: the positions move on.
    void rest(int count, int channel);
    // Takes another oversampler's mode and histories, as if this one had processed what it did.
    // Both were prepared alike (same rate, block capacity and channels): nothing is allocated, and
    // the filter banks, equal in both, are not copied.
    void copyStateFrom(const Oversampler& other) noexcept;

    void generateAllFilters();
    void generateFilterBank(FilterQuality quality, Mode mode);
    static double besselI0(float x);

private:
    struct Channel
    {
        std::vector<float> output;
        std::vector<float> upHistory;
        std::vector<float> downHistory;
        int upPosition = 0;
        int downPosition = 0;
    };

    void selectBank();
    void clearHistories();

    double rate = 48000.0;
    int maxBlockSize = 512;
    int channelCount = 2;
    FilterQuality filterQuality = mediumFilter;
    std::array<int, 2> storedModes{0, 3};
    int modeSelector = 0;
    int modeInUse = 0;
    std::array<std::array<FilterBank, 6>, 3> banks{};
    const FilterBank* bank = &banks[1][0];
    std::array<Channel, 2> channelState{};
};
} // namespace ovk::audio
