#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace pomwick::ui
{
// Hands an address or a folder to the desktop. The system's opener only reports that it started, not
// that anything opened; tests give their own.
using ExternalOpener = std::function<bool(const juce::String& target)>;

// Starts `xdg-open` with the target as its one argument (no shell).
ExternalOpener systemOpener();

// Opens the target and returns the notice to show: `started` when the opener started, else the
// sentence that names the target so that the user can open it.
juce::String openForUser(const ExternalOpener& opener, const juce::String& target,
                         const juce::String& started);
} // namespace pomwick::ui
