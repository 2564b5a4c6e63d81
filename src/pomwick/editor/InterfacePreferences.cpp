/*
 * Translates the editor's typed preferences into named entries of a shared store. Each access
 * checks for a missing store first, so callers need no check of their own.
 */
#include "pomwick/editor/InterfacePreferences.h"

#include "ovk/ui/preferences/EditorPreferences.h"

namespace pomwick::ui
{
namespace
{
// Patches and sounds have separate entries, so choosing one kind of file does not move the other's
// folder.
const char* folderKey(bool patch)
{
    return patch ? "lastPatchFolder" : "lastSoundFolder";
}
} // namespace

InterfacePreferences::InterfacePreferences(std::shared_ptr<ovk::ui::EditorPreferences> s)
    : store(std::move(s))
{
}

bool InterfacePreferences::reducedMotion() const
{
    return store != nullptr && store->getBool("reducedMotion", false);
}

bool InterfacePreferences::interfaceSounds(bool fallback) const
{
    // The fallback counts only without a store; a store with no saved choice gives true.
    return store != nullptr ? store->getBool("interfaceSounds", true) : fallback;
}

juce::String InterfacePreferences::artworkManifest() const
{
    return store != nullptr ? store->getString("artworkSkinManifest", "-") : juce::String("-");
}

void InterfacePreferences::storeReducedMotion(bool on)
{
    if (store != nullptr)
        store->setBool("reducedMotion", on);
}

void InterfacePreferences::storeInterfaceSounds(bool on)
{
    if (store != nullptr)
        store->setBool("interfaceSounds", on);
}

bool InterfacePreferences::storeArtworkManifest(const juce::String& manifest)
{
    // A missing store counts as success, so false always means that a real write failed.
    return store == nullptr || store->saveString("artworkSkinManifest", manifest).wasOk();
}
} // namespace pomwick::ui

namespace pomwick::ui
{
juce::File InterfacePreferences::fileFolder(bool patch) const
{
    const auto path = store != nullptr ? store->getString(folderKey(patch), {}) : juce::String();
    // juce::File expects an absolute path, so an empty or relative entry becomes the empty file
    // instead.
    return juce::File::isAbsolutePath(path) ? juce::File(path) : juce::File();
}

void InterfacePreferences::storeFileFolder(bool patch, const juce::File& folder)
{
    // A folder that cannot be remembered only means the next chooser opens in the usual place.
    if (store != nullptr && folder != juce::File())
        store->saveString(folderKey(patch), folder.getFullPathName());
}
} // namespace pomwick::ui
