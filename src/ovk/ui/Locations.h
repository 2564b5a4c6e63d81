#pragma once

#include <juce_core/juce_core.h>

namespace ovk::ui
{
// The per-user folders this platform keeps settings and user content in. The environment is read
// at every call, so a changed HOME or XDG variable takes effect at once.
class Locations
{
public:
    Locations() = delete;

    // Where settings files live: $XDG_CONFIG_HOME, else $HOME/.config.
    static juce::File applicationSupportFolder();

    // Where user content such as presets lives: $XDG_DATA_HOME, else $HOME/.local/share.
    static juce::File userLibraryFolder();
};
} // namespace ovk::ui
