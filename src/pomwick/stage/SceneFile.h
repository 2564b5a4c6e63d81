#pragma once

#include "pomwick/stage/Input.h"
#include "pomwick/stage/Settings.h"

#include <juce_core/juce_core.h>

namespace pomwick::stage
{
// The version-1 scene file: one pose of the scene as JSON. Reading is strict and all-or-nothing;
// node sizes and parents are not stored and always come from the default scene.
class SceneFile
{
public:
    static constexpr int maximumBytes = 65536;

    static juce::String serialize(const Settings& settings, Input input);

    // On success replaces `settings` and `input` and clears `message`; on any failure leaves both
    // untouched and sets the one failure message.
    static bool parse(const juce::String& text, Settings& settings, Input& input, juce::String& message);

    static const juce::String& failureMessage();
};
} // namespace pomwick::stage
