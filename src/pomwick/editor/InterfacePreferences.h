#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace ovk::ui
{
class EditorPreferences;
}

namespace pomwick::ui
{
// The editor's own preferences: "reducedMotion", "interfaceSounds", the saved artwork and the folders
// the file chooser last took a patch and a sound from. Without a store every read gives its default
// and nothing is written.
class InterfacePreferences
{
public:
    explicit InterfacePreferences(std::shared_ptr<ovk::ui::EditorPreferences> store);

    bool present() const { return store != nullptr; }
    bool reducedMotion() const;
    // The stored choice, or `fallback` without a store.
    bool interfaceSounds(bool fallback) const;
    // "-" when artwork was never chosen.
    juce::String artworkManifest() const;

    void storeReducedMotion(bool on);
    void storeInterfaceSounds(bool on);
    // Whether the artwork choice was written (true without a store).
    bool storeArtworkManifest(const juce::String& manifest);

    // The folder a patch (or sound) file was last chosen from; none when never, or without a store.
    juce::File fileFolder(bool patch) const;
    void storeFileFolder(bool patch, const juce::File& folder);

private:
    std::shared_ptr<ovk::ui::EditorPreferences> store;
};
} // namespace pomwick::ui
