#include "ovk/stretch/OfflineStretcher.h"

#include <rubberband/RubberBandStretcher.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <new>
#include <vector>

namespace ovk::stretch
{
namespace
{
using RubberBand::RubberBandStretcher;

// Offline, channels together, no threads of its own. The finer engine with its short window keeps
// tones steady and their level within a decibel or so from half to four times the length, at about
// a third of the cost of its standard window; the harmonic parts it is given carry no sharp attacks.
constexpr RubberBandStretcher::Options options =
    RubberBandStretcher::OptionProcessOffline | RubberBandStretcher::OptionThreadingNever |
    RubberBandStretcher::OptionChannelsTogether | RubberBandStretcher::OptionEngineFiner |
    RubberBandStretcher::OptionWindowShort | RubberBandStretcher::OptionTransientsSmooth;

// How far the stretcher's own length may stray from the request before it counts as a failure
// rather than an end to pad or trim.
std::size_t lengthTolerance(std::size_t outputSamples)
{
    return std::max<std::size_t>(64, outputSamples / 100);
}
} // namespace

OfflineStretcher::Outcome OfflineStretcher::stretch(const float* const* inputs, std::size_t channels,
                                                    std::size_t inputSamples, float* const* outputs,
                                                    std::size_t outputSamples, double sampleRate,
                                                    const std::function<bool()>& cancel)
{
    if (inputs == nullptr || outputs == nullptr || channels == 0 || inputSamples == 0 || outputSamples == 0 ||
        !std::isfinite(sampleRate) || sampleRate < 1.0)
        return Outcome::failed;
    const auto cancelled = [&] { return cancel && cancel(); };

    const double ratio = static_cast<double>(outputSamples) / static_cast<double>(inputSamples);
    std::size_t produced = 0;
    try
    {
        RubberBandStretcher stretcher(static_cast<std::size_t>(std::lround(sampleRate)), channels, options,
                                      ratio, 1.0);
        stretcher.setExpectedInputDuration(inputSamples);
        stretcher.setMaxProcessSize(chunkSamples);

        // Hands the input over chunk by chunk, asking `cancel` before each; false when cancelled.
        std::vector<const float*> in(channels);
        const auto eachChunk = [&](const auto& take)
        {
            for (std::size_t at = 0; at < inputSamples; at += chunkSamples)
            {
                if (cancelled())
                    return false;
                const std::size_t n = std::min(chunkSamples, inputSamples - at);
                for (std::size_t c = 0; c < channels; ++c)
                    in[c] = inputs[c] + at;
                take(n, at + n >= inputSamples);
            }
            return true;
        };
        if (!eachChunk([&](std::size_t n, bool final) { stretcher.study(in.data(), n, final); }))
            return Outcome::cancelled;

        std::vector<std::vector<float>> scratch(channels, std::vector<float>(chunkSamples));
        std::vector<float*> out(channels);
        const auto drain = [&]
        {
            for (int available = stretcher.available(); available > 0; available = stretcher.available())
            {
                const std::size_t n = stretcher.retrieve(
                    out.data(), std::min(static_cast<std::size_t>(available), chunkSamples));
                if (n == 0)
                    break;
                // Whatever lies past the requested length is dropped.
                const std::size_t kept = produced < outputSamples ? std::min(n, outputSamples - produced) : 0;
                for (std::size_t c = 0; c < channels; ++c)
                    std::copy_n(scratch[c].data(), kept, outputs[c] + produced);
                produced += n;
            }
        };
        for (std::size_t c = 0; c < channels; ++c)
            out[c] = scratch[c].data();
        if (!eachChunk(
                [&](std::size_t n, bool final)
                {
                    stretcher.process(in.data(), n, final);
                    drain();
                }))
            return Outcome::cancelled;
        drain();
    }
    catch (const std::bad_alloc&)
    {
        throw;
    }
    catch (const std::exception&)
    {
        return Outcome::failed;
    }

    // The stretcher aims at the rounded length and may end a few samples either side of it.
    const std::size_t gap = produced > outputSamples ? produced - outputSamples : outputSamples - produced;
    if (gap > lengthTolerance(outputSamples))
        return Outcome::failed;
    for (std::size_t c = 0; c < channels; ++c)
        std::fill(outputs[c] + std::min(produced, outputSamples), outputs[c] + outputSamples, 0.0f);
    return Outcome::done;
}
} // namespace ovk::stretch
