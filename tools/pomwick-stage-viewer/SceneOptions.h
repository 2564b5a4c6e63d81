#pragma once

#include "pomwick/stage/Input.h"
#include "pomwick/stage/Settings.h"

#include <juce_core/juce_core.h>

namespace pomwick::viewer
{
// The viewer's command line: which scene to show and how large.
struct SceneOptions
{
    int width = 1180;
    int height = 718;
    float time = 0.0f;
    float energy = 0.6f;
    bool animate = true;
    stage::Input input;
    bool drawer = false;
    bool tape = false;
    bool gpu = false;       // draw through the OpenGL layer when a context can be made, on llvmpipe too
    float scale = 1.0f;     // pixels per point of a saved frame
    juce::String frameFile; // paint one frame into this PNG and quit
    juce::String skin;      // a built-in skin id, or a skin.json file
    juce::String error;

    static SceneOptions parse(const juce::StringArray& args);
    static const char* usage();
};
} // namespace pomwick::viewer
