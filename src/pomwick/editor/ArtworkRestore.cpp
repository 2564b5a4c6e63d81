#include "pomwick/editor/ArtworkRestore.h"

#include "pomwick/stage/PaperStageView.h"

namespace pomwick::ui
{
namespace
{
constexpr int longestPath = 4096;
const char* const builtInPrefix = "builtin:";
} // namespace

std::optional<juce::String> restoreArtwork(stage::PaperStageView& view, const juce::String& manifest,
                                           const juce::String& openingSkin)
{
    juce::String m = manifest;
    if (m == "-")
        m = openingSkin.isEmpty() ? juce::String() : builtInPrefix + openingSkin;
    if (m.isEmpty())
        return std::nullopt;
    juce::String error;
    if (m.startsWith(builtInPrefix))
    {
        if (view.loadBuiltInSkin(m.fromFirstOccurrenceOf(builtInPrefix, false, false), error))
            return juce::String();
        return "Saved artwork unavailable. Bundled artwork is active. " + error;
    }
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
