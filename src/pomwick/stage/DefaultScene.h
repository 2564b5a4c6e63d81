#pragma once

#include "pomwick/stage/Settings.h"

#include <juce_core/juce_core.h>

namespace pomwick::stage
{
// The default layout: the record defaults with each node's position, depth, size, parent,
// rotation and shadow taken from the embedded scene text.
class DefaultScene
{
public:
    // The layout of the embedded scene; parsed once, since the text never changes.
    static const Settings& settings();

    // The layout read from any scene text of the same form. When "nodes" is not an array of exactly
    // ten elements, every node keeps its record defaults.
    static Settings fromText(const juce::String& text);
};
} // namespace pomwick::stage
