/*
 * Applies the artwork picked in the menu and records it, in that order, so a skin that the stage
 * refuses does not replace the saved choice. Each attempt made on the message thread ends in one
 * notice, where an empty text means success.
 */
#include "pomwick/editor/ArtworkChoice.h"

#include "pomwick/editor/InterfacePreferences.h"
#include "pomwick/editor/MenuTexts.h"
#include "pomwick/stage/PaperStageView.h"

#include <juce_events/juce_events.h>

namespace pomwick::ui
{
namespace
{
bool onMessageThread()
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    return mm != nullptr && mm->isThisTheMessageThread();
}
} // namespace

ArtworkChoice::ArtworkChoice(stage::PaperStageView& v, InterfacePreferences& p,
                             std::function<void(const juce::String&)> n)
    : view(v),
      preferences(p),
      notice(std::move(n))
{
}

bool ArtworkChoice::keep(const juce::String& manifest)
{
    // A failed save changes only the notice; the artwork already on the stage stays.
    notice(preferences.storeArtworkManifest(manifest) ? juce::String() : juce::String(texts::artworkNotKept));
    return true;
}

bool ArtworkChoice::loadBuiltIn(const juce::String& id)
{
    // Off the message thread nothing is touched and no notice is given.
    if (!onMessageThread())
        return false;
    juce::String error;
    const bool applied = view.loadBuiltInSkin(id, error);
    if (applied)
        keep("builtin:" + id);
    else
        notice(texts::artworkNotChanged + error);
    return applied;
}

bool ArtworkChoice::restoreBundled()
{
    if (!onMessageThread())
        return false;
    juce::String error;
    const bool applied = view.resetBundledSkin(error);
    if (!applied)
        notice(texts::bundledNotRestored + error);
    else
        notice(preferences.storeArtworkManifest({}) ? juce::String() : juce::String(texts::bundledNotKept));
    // The result tells whether the stage changed, even when saving the empty manifest failed.
    return applied;
}
} // namespace pomwick::ui
