/*
 * Measures rendered sounds and works out which notes to play when judging one. `readWav` loads a
 * file into a buffer; `measure` takes its peak and gated level, then hands the stretch from the
 * loudest block on to `fundamental` for the pitch. `integratedLoudness` measures the same kind of
 * buffer separately through libebur128. `auditionPhrase` works on text alone and builds on
 * `chordFor`. The functions share no state.
 */
#include "SoundMeasures.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>

#include <ebur128.h>
#include <vector>

namespace pomwick::measure
{
std::optional<double> fundamental(const float* x, int count, double rate)
{
    // Lags are periods in samples: at 48 kHz the search runs from 12 (4 kHz) to 1600 (30 Hz).
    const int shortest = static_cast<int>(rate / 4000.0);
    const int longest = static_cast<int>(rate / 30.0);
    // Leaves at least `longest` products to sum for each lag: 3200 samples are needed at 48 kHz.
    if (count < 2 * longest)
        return std::nullopt;
    const int n = count - longest;
    const auto sample = [x](int i) { return static_cast<double>(x[i]); };
    std::vector<double> r(static_cast<std::size_t>(longest + 2), 0.0);
    double energy = 0.0;
    for (int i = 0; i < n; ++i)
        energy += sample(i) * sample(i);
    if (energy <= 0.0)
        return std::nullopt;
    for (int lag = shortest; lag <= longest + 1; ++lag)
    {
        double sum = 0.0, lagged = 0.0;
        for (int i = 0; i < n; ++i)
        {
            sum += sample(i) * sample(i + lag);
            lagged += sample(i + lag) * sample(i + lag);
        }
        // Dividing by the energy of both stretches makes an exact repeat score 1 at any level,
        // also while the sound fades. The floor avoids a division by zero when the lagged stretch
        // is silent.
        r[static_cast<std::size_t>(lag)] = sum / std::sqrt(energy * std::max(lagged, 1e-30));
    }
    // The first lag that comes close to the best correlation: the period, not a multiple of it.
    double best = 0.0;
    for (int lag = shortest; lag <= longest; ++lag)
        best = std::max(best, r[static_cast<std::size_t>(lag)]);
    if (best < 0.5)
        return std::nullopt;
    // At 48 kHz a period of 100 samples means 480 Hz, but lags 200 and 300 match about as well and
    // would give 240 or 160 Hz, hence the upward search and the 0.9 margin. It starts one lag late
    // because the peak test reads the lag before.
    for (int lag = shortest + 1; lag <= longest; ++lag)
    {
        const auto at = static_cast<std::size_t>(lag);
        if (r[at] >= 0.9 * best && r[at] >= r[at - 1] && r[at] >= r[at + 1])
        {
            // Parabolic interpolation between the neighbouring lags.
            const double a = r[at - 1], b = r[at], c = r[at + 1];
            const double denominator = a - 2.0 * b + c;
            // With a = 0.8, b = 1 and c = 0.9 the denominator is -0.3 and the offset 0.17, towards
            // the higher neighbour. A flat top has denominator 0 and keeps the whole lag.
            const double offset = denominator != 0.0 ? 0.5 * (a - c) / denominator : 0.0;
            return rate / (lag + offset);
        }
    }
    return std::nullopt;
}

SoundMeasures measure(const juce::AudioBuffer<float>& audio, double rate)
{
    SoundMeasures m;
    const int frames = audio.getNumSamples();
    const int channels = audio.getNumChannels();
    std::vector<float> mono(static_cast<std::size_t>(frames), 0.0f);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
        {
            const float v = audio.getSample(c, i);
            // A NaN or infinity is flagged and left out, so that it cannot spoil the peak or the
            // mono mix.
            if (!std::isfinite(v))
            {
                m.finite = false;
                continue;
            }
            m.peak = std::max(m.peak, std::abs(v));
            mono[static_cast<std::size_t>(i)] += v / static_cast<float>(channels);
        }

    // Gated like EBU R128 (100 ms blocks, an absolute gate at -70 dBFS, then a relative one 10 dB
    // under the mean of what passed it) but without K-weighting: the level of the sounding part,
    // not of the silence or the far tail around it.
    const int block = std::max(1, static_cast<int>(rate / 10.0));
    std::vector<double> blocks;
    double loudestBlock = 0.0;
    int loudestStart = 0;
    // Only whole blocks count. A sound shorter than one block therefore stays at -200 dB and
    // without a pitch.
    for (int start = 0; start + block <= frames; start += block)
    {
        double sum = 0.0;
        for (int c = 0; c < channels; ++c)
            for (int i = start; i < start + block; ++i)
            {
                const double v = audio.getSample(c, i);
                sum += std::isfinite(v) ? v * v : 0.0;
            }
        const double meanSquare = sum / (static_cast<double>(block) * channels);
        blocks.push_back(meanSquare);
        // The first of equally loud blocks wins. Silence leaves `loudestBlock` at 0, which later
        // skips the pitch.
        if (meanSquare > loudestBlock)
        {
            loudestBlock = meanSquare;
            loudestStart = start;
        }
    }
    const auto gatedMean = [&blocks](double gate)
    {
        double sum = 0.0;
        int count = 0;
        for (const double b : blocks)
            if (b > gate)
            {
                sum += b;
                ++count;
            }
        return count > 0 ? sum / count : 0.0;
    };
    // Gates are mean squares: 1e-7 is -70 dB and a factor of 0.1 is 10 dB. Blocks of 0.01, 0.01
    // and 0.0001 average 0.0067, so the second gate of 0.00067 drops the last one and the result
    // is -20 dB.
    if (const double absolute = gatedMean(1e-7); absolute > 0.0)
        m.loudnessDb = 10.0 * std::log10(gatedMean(absolute * 0.1));

    // The pitch of a quarter second from the loudest block on.
    const int window = std::min(frames - loudestStart, static_cast<int>(rate / 4.0));
    if (loudestBlock > 0.0 && window > 0)
        m.pitchHz = fundamental(mono.data() + loudestStart, window, rate);
    return m;
}

std::vector<int> chordFor(std::string_view description)
{
    constexpr std::string_view play = "Play C";
    if (description.substr(0, play.size()) != play || description.size() < play.size() + 1)
        return {60};
    const int lowest = description[play.size()] - '0';
    // Anything but a digit from 0 to 8 falls back to middle C. At 8 the root is 120 and the top
    // note 127, the highest MIDI note; "Play C2-C5." gives 48, 52 and 55.
    if (lowest < 0 || lowest > 8)
        return {60};
    const int root = (lowest + 2) * 12; // C one octave above the lowest, as a MIDI note
    return {root, root + 4, root + 7};
}

double integratedLoudness(const juce::AudioBuffer<float>& audio, double sampleRate)
{
    const auto channels = static_cast<unsigned>(audio.getNumChannels());
    ebur128_state* state = ebur128_init(channels, static_cast<unsigned long>(sampleRate), EBUR128_MODE_I);
    if (state == nullptr)
        return -200.0;
    // Interleaved, a block at a time.
    constexpr int block = 4800;
    std::vector<float> frames(static_cast<std::size_t>(block) * channels);
    for (int at = 0; at < audio.getNumSamples(); at += block)
    {
        const int count = std::min(block, audio.getNumSamples() - at);
        for (int i = 0; i < count; ++i)
            for (unsigned c = 0; c < channels; ++c)
                frames[static_cast<std::size_t>(i) * channels + c] =
                    audio.getSample(static_cast<int>(c), at + i);
        ebur128_add_frames_float(state, frames.data(), static_cast<std::size_t>(count));
    }
    double loudness = -HUGE_VAL;
    const bool measured = ebur128_loudness_global(state, &loudness) == EBUR128_SUCCESS;
    ebur128_destroy(&state);
    // Silence has no finite loudness, so it ends up at -200 like a failed measurement.
    return measured && std::isfinite(loudness) ? loudness : -200.0;
}

std::vector<PhraseNote> auditionPhrase(std::string_view category, std::string_view description)
{
    const auto has = [description](std::string_view text)
    { return description.find(text) != std::string_view::npos; };
    std::vector<PhraseNote> phrase;
    // The two "any MIDI note" texts are tested before the category, so they also decide for leads
    // and basses.
    if (has("Tap any MIDI note"))
    {
        for (int i = 0; i < 8; ++i)
            phrase.push_back({60, 0.1 + 0.25 * i, 0.1, i % 2 == 0 ? 0.9f : 0.7f});
        return phrase;
    }
    if (has("Hold any MIDI note"))
        return {{60, 0.1, 2.0, 0.8f}};
    const auto chord = chordFor(description);
    if (category == "Leads" || category == "Bass")
    {
        const int root = chord.front();
        const int line[] = {root, root + 4, root + 7, root + 12, root + 7};
        // Each note stops 0.02 s before the next one starts, so they never overlap. The last runs
        // from 1.7 to 2.2 s, the latest end of all the phrases.
        for (int i = 0; i < 5; ++i)
            phrase.push_back({line[i], 0.1 + 0.4 * i, i == 4 ? 0.5 : 0.38, 0.8f});
        return phrase;
    }
    for (const int note : chord)
        phrase.push_back({note, 0.1, 1.6, 0.8f});
    return phrase;
}

std::optional<juce::AudioBuffer<float>> readWav(const juce::File& file, double& rate)
{
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader(
        format.createReaderFor(file.createInputStream().release(), true));
    // The upper bound keeps the length within an `int` for the casts below. `rate` is set only on
    // success, so the caller's value survives a failed read.
    if (reader == nullptr || reader->lengthInSamples <= 0 || reader->lengthInSamples > (1 << 28))
        return std::nullopt;
    juce::AudioBuffer<float> audio(static_cast<int>(reader->numChannels),
                                   static_cast<int>(reader->lengthInSamples));
    if (!reader->read(&audio, 0, audio.getNumSamples(), 0, true, true))
        return std::nullopt;
    rate = reader->sampleRate;
    return audio;
}
} // namespace pomwick::measure
