#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace pomwick::render
{
// The documented limits of the command line.
struct Limits
{
    static constexpr double maxSeconds = 3600.0; // the longest render, and the latest event
    static constexpr int minRate = 8000;
    static constexpr int maxRate = 384000;
    static constexpr int maxBlock = 65536;
    static constexpr std::int64_t maxMidiFileBytes = 64 * 1024 * 1024;
    static constexpr std::int64_t maxStateFileBytes = 16 * 1024 * 1024;
    // Without --seconds a render ends once the output has stayed below this level for this long
    // after the last event (longer than the longest delay), or when the processor's tail is over.
    static constexpr double silenceDecibels = -96.0;
    static constexpr double silenceSeconds = 2.5;
};

struct NoteRequest
{
    int note = 60;
    double start = 0.0;
    double length = 1.0;
    float velocity = 0.8f;
};

// A scene sound asked for at a moment of the render, as the editor asks for it.
struct SceneRequest
{
    enum class Kind
    {
        object, // the tapped object (the tape cue for the tape dispenser), options 1..3
        audition,
        drawerOpen,
        drawerClose,
        slate,
        call,     // the mascot's short call
        longCall, // the mascot's long call
    };
    Kind kind = Kind::object;
    bool option1 = false, option2 = false, option3 = false;
    double seconds = 0.0;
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
    std::optional<juce::File> import;
    std::optional<juce::String> preset; // a name or a numbered position
    std::vector<std::pair<juce::String, float>> sets;
    std::optional<juce::File> midi;
    std::vector<NoteRequest> notes;
    std::optional<double> seconds;
    double rate = 48000.0;
    int block = 512;
    std::optional<juce::File> out;
    std::optional<juce::File> saveState;
    std::optional<juce::File> patch;     // a patch file to start from
    std::optional<juce::File> savePatch; // where to write the sound as a patch file
    // A ready-made sketch: catalogue picture 0..53 (centred, or placed by a seed) or gesture style
    // 0..5 with a seed; and a randomised sound drawn from a seed.
    std::optional<int> sketchPicture;
    std::optional<int> sketchStyle;
    std::optional<std::uint32_t> sketchSeed;
    std::optional<std::uint64_t> surprise;
    std::vector<SceneRequest> sceneRequests;

    // Every file the run reads and every file it writes, for the checks that keep them apart.
    std::vector<juce::File> inputs() const;
    std::vector<juce::File> outputs() const;
};

// One command-line option: its name, the placeholder of its value (none for a switch), its help
// line, the modes in which it does something (and whether it may be given more than once) and how it
// changes the options. `apply` returns the one-line error, or nothing. Add an option by adding a row
// to `optionTable()`.
struct OptionSpec
{
    enum Modes : unsigned
    {
        renderMode = 1u << 0,
        listMode = 1u << 1,
        infoMode = 1u << 2,
        // Options that change the sound, which --list-parameters shows and --info reports on.
        soundModes = renderMode | listMode | infoMode,
        anyMode = renderMode | listMode | infoMode,
        repeatable = 1u << 3, // not a mode: the option may be given more than once
    };

    const char* name;
    const char* value;
    const char* help;
    unsigned modes;
    std::function<std::optional<juce::String>(Options&, const juce::String& value)> apply;
};

const std::vector<OptionSpec>& optionTable();

// Parses the command line (without the program name). On failure returns the one-line message for
// stderr instead.
struct Parsed
{
    std::optional<Options> options;
    juce::String error;
};

Parsed parseOptions(const juce::StringArray& args);

// Reads a number: finite, nothing after it.
std::optional<double> parseNumber(const juce::String& text);

juce::String usage();
} // namespace pomwick::render
