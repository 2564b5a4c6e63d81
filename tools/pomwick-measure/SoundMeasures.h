#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <optional>
#include <string_view>
#include <vector>

namespace pomwick::measure
{
// What a listening table shows of one rendered sound.
struct SoundMeasures
{
    bool finite = true;
    float peak = 0.0f;             // largest sample magnitude
    double loudnessDb = -200.0;    // gated RMS of the sounding part in dBFS (-200: silent)
    std::optional<double> pitchHz; // the fundamental of the loudest stretch, when there is one
};

SoundMeasures measure(const juce::AudioBuffer<float>& audio, double sampleRate);

// The fundamental of a mono stretch by normalised autocorrelation between 30 Hz and 4 kHz; nothing
// when no lag correlates well.
std::optional<double> fundamental(const float* samples, int count, double sampleRate);

// The chord a listening test plays for a sound whose description names its range ("Play C2-C5."):
// a major triad on the C an octave above the lowest named C; one middle C for sounds that take "any
// MIDI note" or name no range.
std::vector<int> chordFor(std::string_view description);

// Integrated loudness in LUFS after ITU-R BS.1770 (K-weighted, gated), measured by libebur128; -200
// for silence.
double integratedLoudness(const juce::AudioBuffer<float>& audio, double sampleRate);

// One note of an audition phrase: as pomwick-render's --note takes it.
struct PhraseNote
{
    int note = 60;
    double start = 0.0, length = 1.0;
    float velocity = 0.8f;
};

// What a listener plays to judge a starting point, by what its description and category ask for:
// eight taps for "Tap any MIDI note", one held note for "Hold any MIDI note", a rising line of single
// notes for leads and basses (they play one note at a time) and the chord of `chordFor` held for
// everything else. It lasts at most 2.2 s.
std::vector<PhraseNote> auditionPhrase(std::string_view category, std::string_view description);

// A stereo WAV file read whole; nothing when it cannot be read.
std::optional<juce::AudioBuffer<float>> readWav(const juce::File& file, double& sampleRate);
} // namespace pomwick::measure
