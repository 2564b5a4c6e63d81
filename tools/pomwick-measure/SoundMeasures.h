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

// A stereo WAV file read whole; nothing when it cannot be read.
std::optional<juce::AudioBuffer<float>> readWav(const juce::File& file, double& sampleRate);
} // namespace pomwick::measure
