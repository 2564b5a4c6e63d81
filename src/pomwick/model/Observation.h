#pragma once

#include "pomwick/model/SoundSnapshot.h"

#include <juce_core/juce_core.h>

namespace pomwick::control
{
// The interface's read model of the playable state.
struct Observation
{
    SoundSnapshot snapshot; // the current edit state
    juce::String label;  // the saved sound's name, that name followed by "*" when changed, or "Custom sound"
    juce::String status; // the status line
    bool canUndo = false;
    bool canRedo = false;
};
} // namespace pomwick::control
