#pragma once

#include "pomwick/model/SoundSnapshot.h"

#include <juce_core/juce_core.h>

#include <cstdint>

namespace pomwick::control
{
// The interface's read model of the playable state.
struct Observation
{
    SoundSnapshot snapshot; // the current edit state
    juce::String label;  // the saved sound's name, that name followed by "*" when changed, or "Custom sound"
    juce::String status; // the status line
    // How many times the status line was set: a sentence reported again (the same failure twice)
    // counts as new.
    std::uint64_t statusReports = 0;
    bool canUndo = false;
    bool canRedo = false;
};
} // namespace pomwick::control
