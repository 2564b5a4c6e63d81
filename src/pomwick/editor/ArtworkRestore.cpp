/*
 * Turns the saved artwork preference into pictures on the stage, in two steps that can run apart.
 * Both steps resolve the preference through the same function, so what is prepared early matches
 * what is restored later. Failures come back as text for the user.
 */
#include "pomwick/editor/ArtworkRestore.h"

#include "pomwick/stage/PaperStageView.h"
#include "pomwick/stage/SceneArtwork.h"
#include "pomwick/stage/SkinLoader.h"

namespace pomwick::ui
{
namespace
{
constexpr int longestPath = 4096;
const char* const builtInPrefix = "builtin:";

// The artwork a saved preference names: "builtin:ID", a manifest's path, or empty for the bundled
// artwork.
juce::String chosenArtwork(const juce::String& manifest, const juce::String& openingSkin)
{
    // "-" differs from an empty preference: it follows the opening skin, while empty asks for the
    // bundled artwork even when there is an opening skin.
    if (manifest == "-")
        return openingSkin.isEmpty() ? juce::String() : builtInPrefix + openingSkin;
    return manifest;
}
} // namespace

void prepareArtwork(const juce::String& manifest, const juce::String& openingSkin)
{
    using stage::SceneArtwork;
    SceneArtwork::prepare(SceneArtwork::fixedSlots());
    const auto m = chosenArtwork(manifest, openingSkin);
    // A manifest given by path gets no preparation beyond the fixed slots.
    if (m.isEmpty())
        SceneArtwork::prepare(SceneArtwork::skinSlots());
    else if (m.startsWith(builtInPrefix))
        skin::SkinLoader::prepareBuiltIn(m.fromFirstOccurrenceOf(builtInPrefix, false, false));
}

std::optional<juce::String> restoreArtwork(stage::PaperStageView& view, const juce::String& manifest,
                                           const juce::String& openingSkin)
{
    const juce::String m = chosenArtwork(manifest, openingSkin);
    // No value means the stage was left alone; an empty string means a skin was loaded.
    if (m.isEmpty())
        return std::nullopt;
    juce::String error;
    if (m.startsWith(builtInPrefix))
    {
        if (view.loadBuiltInSkin(m.fromFirstOccurrenceOf(builtInPrefix, false, false), error))
            return juce::String();
        return "Saved artwork unavailable. Bundled artwork is active. " + error;
    }
    // The path is checked before a juce::File is made from it, because that class expects an
    // absolute path.
    if (m.length() <= longestPath && juce::File::isAbsolutePath(m))
    {
        if (view.loadSkin(juce::File(m), error))
            return juce::String();
        return "Saved artwork unavailable. Bundled artwork is active. Choose artwork in Settings. " + error;
    }
    return juce::String(
        "Saved artwork path is invalid. Bundled artwork is active. Choose artwork in Settings.");
}
} // namespace pomwick::ui
