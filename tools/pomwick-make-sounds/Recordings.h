#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace pomwick::soundmaker
{
// One sound of the catalogue: its resource file, what it is, and the recipe that synthesises it.
struct Recording
{
    const char* file;     // file name under assets/sounds; the resource identifier replaces '.' by '_'
    const char* name;     // what the sound is
    int originalNote;     // MIDI note the recording sounds at; -1 for cue sounds, which are not pitched
    const char* material; // a word on what the recipe imitates
    std::vector<double> (*synthesise)();
};

inline constexpr double sampleRate = 48000.0;

// The nine drawer objects in drawer order, then the six cue sounds in cue order.
const std::array<Recording, 15>& recordings();

// The finished signal of a recording: peak at -1 dBFS, ready for 16-bit PCM.
std::vector<double> render(const Recording& recording);
} // namespace pomwick::soundmaker
