#pragma once

#include "ovk/audio/Oversampler.h"
#include "pomwick/fx/FxRenderContext.h"

#include <array>
#include <memory>

namespace pomwick
{

// The three waveshapers of the saturation module.
enum class SaturationModel : int
{
    tanh = 0,
    cubic = 1,
    hardClip = 2,
};

// The wet path of a saturation module: a waveshaper with first-order antiderivative anti-aliasing,
// optionally oversampled. Its latency is fixed at preparation (31 samples whenever the profile
// oversamples at all), so the chain's latency never depends on the settings. A change of shaper or
// factor crossfades over 10 ms to a second path that has already heard the last 96 samples.
class SaturationStage
{
public:
    static constexpr int historyLength = 96;
    static constexpr int fixedLatency = 31;
    // The longest run wetRun() takes at once.
    static constexpr int longestRun = 32;

    class Path
    {
    public:
        Path() = default;
        // Takes another path's state; both were prepared alike, so nothing is allocated.
        Path& operator=(const Path& other) noexcept;

        // Allocates the oversampler when the profile oversamples.
        void prepare(double rate, bool oversampled);
        // Clears the shaper and delay state and the oversampler's history.
        void configure(int mode, SaturationModel model) noexcept;
        float renderModel(int channel, float x, float driveGain, bool delayed) noexcept;
        // renderModel() for `count` (at most longestRun) successive samples of one channel.
        void renderRun(int channel, const float* x, const float* driveGains, float* out, int count,
                       bool delayed) noexcept;

        // True when `count` silent samples at `driveGain` come out silent and leave only the
        // positions moved: a silent shaper input taken at this drive and silent histories.
        bool restsAt(double driveGain) const noexcept;
        void rest(int count, bool delayed) noexcept;
        bool holdsSilence() const noexcept;

        int mode() const noexcept { return oversamplingMode; }
        SaturationModel model() const noexcept { return shaper; }

    private:
        struct Channel
        {
            // Previous shaper input, and the antiderivative at it for the drive it was taken with.
            double previous = 0.0;
            double previousIntegral = 0.0;
            double integralDrive = 0.0;
            std::array<float, 32> ring{};
            int ringPosition = 0;
        };

        template<SaturationModel Model>
        float render(int channel, float x, float driveGain, bool delayed) noexcept;
        template<SaturationModel Model>
        void renderRunOf(int channel, const float* x, const float* driveGains, float* out, int count,
                         bool delayed) noexcept;
        // Shapes `count` (at most 8) successive samples in place.
        template<SaturationModel Model>
        static void shape(Channel& state, float* samples, int count, double driveGain) noexcept;

        std::array<Channel, 2> channels{};
        std::unique_ptr<ovk::audio::Oversampler> oversampler;
        int oversamplingMode = 0;
        SaturationModel shaper = SaturationModel::tanh;
    };

    // `rate` is already within 8 kHz..384 kHz.
    void prepare(double rate, SaturationQuality quality);

    // The shaped sample of one channel; channel 0 before channel 1 for every sample.
    float wet(int channel, float x, float driveGain) noexcept;
    void beginChange() noexcept;

    // True while the heard path is the target and no crossfade runs: wetRun() may then stand in
    // for wet().
    bool steady() const noexcept;
    // wet() for `count` (at most longestRun) successive samples of one channel, channel 0's run
    // before channel 1's; only while steady().
    void wetRun(int channel, const float* x, const float* driveGains, float* out, int count) noexcept;
    // While steady(), true when silence at `driveGain` comes out silent with the memory already
    // silent (holdsSilence() is the scan of it, too long for every block).
    bool restsAt(float driveGain) const noexcept;
    bool holdsSilence() const noexcept;
    // What wetRun() does to both channels over `count` silent samples at `driveGain` while restsAt().
    void rest(int count, float driveGain) noexcept;

    // Sets the mode and model to reach; with nothing recorded and no crossfade running the heard
    // path switches at once.
    void setTarget(int mode, SaturationModel model) noexcept;
    // Both paths on the target, no crossfade, nothing recorded.
    void clear() noexcept;

    int latency() const noexcept { return latencySamples; }
    bool followsOversamplingChoice() const noexcept { return runtimeOversampling; }
    int targetMode() const noexcept { return mode; }
    const Path& heardPath() const noexcept { return paths[static_cast<std::size_t>(active)]; }
    bool crossfading() const noexcept { return fadePosition != 0; }

private:
    Path& path(int index) noexcept { return paths[static_cast<std::size_t>(index)]; }

    std::array<Path, 2> paths{};
    std::array<std::array<float, historyLength>, 2> inputHistory{};
    std::array<std::array<float, historyLength>, 2> driveHistory{};
    int historyPosition = 0;
    int historyFill = 0;
    int active = 0;
    int fadePosition = 0;
    int mode = 0;
    SaturationModel model = SaturationModel::tanh;
    int fadeLength = 480;
    int latencySamples = 0;
    bool runtimeOversampling = false;
};

} // namespace pomwick
