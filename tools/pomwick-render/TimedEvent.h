#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>

namespace pomwick::render
{
// One event to play, in seconds from the start of the render. A note-off knows when the note it
// ends began, so a note that starts and ends at one moment still starts first.
struct TimedEvent
{
    double seconds = 0.0;
    juce::MidiMessage message;
    std::optional<double> noteStart;
};
} // namespace pomwick::render
