#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace ovk::ui
{
class EditorPreferences;
}

namespace pomwick::ui
{
// The editor's own preferences: "reducedMotion", "interfaceSounds" and the saved artwork. Without a
// store every read gives its default and nothing is written.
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

private:
    std::shared_ptr<ovk::ui::EditorPreferences> store;
};
} // namespace pomwick::ui
