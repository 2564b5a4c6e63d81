#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace pomwick::render
{
struct NoteRequest
{
    int note = 60;
    double start = 0.0;
    double length = 1.0;
    float velocity = 0.8f;
};

struct Options
{
    enum class Mode
    {
        render,
        listParameters,
        info
    };

    Mode mode = Mode::render;
    std::optional<juce::File> state;
    std::vector<std::pair<juce::String, float>> sets;
    std::optional<juce::File> midi;
    std::vector<NoteRequest> notes;
    std::optional<double> seconds;
    double rate = 48000.0;
    int block = 512;
    std::optional<juce::File> out;
    std::optional<juce::File> saveState;
    // A ready-made sketch: catalogue picture 0..53 (centred, or placed by a seed) or gesture style
    // 0..5 with a seed; and a randomised sound drawn from a seed.
    std::optional<int> sketchPicture;
    std::optional<int> sketchStyle;
    std::optional<std::uint32_t> sketchSeed;
    std::optional<std::uint64_t> surprise;
};

// Parses the command line (without the program name). On failure returns the one-line message for
// stderr instead.
struct Parsed
{
    std::optional<Options> options;
    juce::String error;
};

Parsed parseOptions(const juce::StringArray& args);

juce::String usage();
} // namespace pomwick::render
