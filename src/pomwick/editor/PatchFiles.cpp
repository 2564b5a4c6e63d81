/*
 * Carries a file choice from the chooser to the processor: sounds are imported, patches loaded or
 * saved. `choose` opens the window and its callback enters `complete`, which remembers the folder
 * and picks the operation. Saving goes through the name rule and, for an existing file, the
 * replace question before it reaches `savePatch`. Failures of loading and saving end up in the
 * notice hook.
 */
#include "pomwick/editor/PatchFiles.h"

#include "pomwick/core/PomwickProcessor.h"
#include "pomwick/editor/InterfacePreferences.h"
#include "pomwick/editor/MenuTexts.h"
#include "pomwick/editor/PaperFileChooser.h"

namespace pomwick::ui
{
namespace
{
const juce::String patchExtension = ".pomwicktumblet";
const juce::StringArray soundExtensions{".wav", ".aif", ".aiff"};
} // namespace

juce::File patchFileFor(const juce::File& chosen)
{
    if (chosen.getFileName().endsWithIgnoreCase(patchExtension))
        return chosen;
    return chosen.getSiblingFile(chosen.getFileName() + patchExtension);
}

juce::String chooserPatterns(bool patch)
{
    const juce::StringArray extensions = patch ? juce::StringArray{patchExtension} : soundExtensions;
    juce::StringArray patterns;
    for (const auto& e : extensions)
    {
        patterns.add("*" + e);
        patterns.add("*" + e.toUpperCase());
        // A capitalised form is added too: ".wav" also gives "*.Wav".
        patterns.add("*." + e.substring(1, 2).toUpperCase() + e.substring(2));
    }
    // The comparison respects case, so "*.wav" and "*.WAV" both stay.
    patterns.removeDuplicates(false);
    return patterns.joinIntoString(";");
}

bool isDrawerSound(const juce::File& file)
{
    for (const auto& e : soundExtensions)
        if (file.getFileName().endsWithIgnoreCase(e))
            return true;
    return false;
}

FileFlows::FileFlows(PomwickProcessor& p, InterfacePreferences& prefs, Hooks h)
    : processor(p),
      preferences(prefs),
      hooks(std::move(h))
{
}

FileFlows::~FileFlows()
{
    // The token expires before the chooser is destroyed, so callbacks still pending do not touch
    // this object.
    alive.reset();
    chooser.reset();
}

juce::File FileFlows::startFolder(bool patch) const
{
    // A remembered folder may have been removed since, so it counts only while it exists.
    if (const auto remembered = preferences.fileFolder(patch); remembered.isDirectory())
        return remembered;
    const auto usual = juce::File::getSpecialLocation(patch ? juce::File::userDocumentsDirectory
                                                            : juce::File::userMusicDirectory);
    if (usual.isDirectory())
        return usual;
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory);
}

juce::String FileFlows::title(bool save, bool patch)
{
    return save ? texts::saveSoundTitle : patch ? texts::openSoundTitle : texts::addSoundTitle;
}

void FileFlows::choose(bool save, bool patch)
{
    if (showChooser)
    {
        showChooser(save, patch);
        return;
    }
    std::weak_ptr<bool> living = alive;
    chooser = std::make_unique<PaperFileChooser>(title(save, patch), save, startFolder(patch),
                                                 chooserPatterns(patch),
                                                 [this, living, save, patch](const juce::File& file)
                                                 {
                                                     if (!living.expired())
                                                         complete(save, patch, file);
                                                 });
    chooser->launch();
}

void FileFlows::complete(bool save, bool patch, const juce::File& file)
{
    if (file == juce::File())
        return;
    // Stored before the outcome is known, so a file that fails to load still sets the next
    // starting folder.
    preferences.storeFileFolder(patch, file.getParentDirectory());
    if (!patch)
    {
        // Sounds are only ever imported, so `save` has no effect here.
        processor.importFile(file, {});
        return;
    }
    if (!save)
    {
        const auto result = processor.loadPatchFile(file);
        report(result.succeeded() ? juce::String() : result.message);
        return;
    }
    // The question concerns the final name: choosing "Kick" asks about "Kick.pomwicktumblet", not
    // about "Kick".
    const auto target = patchFileFor(file);
    if (target.exists() && hooks.confirmReplace)
    {
        // The answer may come after this call has returned, hence the weak token and the copied
        // target.
        std::weak_ptr<bool> living = alive;
        hooks.confirmReplace(target,
                             [this, living, target]
                             {
                                 if (!living.expired())
                                     savePatch(target);
                             });
        return;
    }
    // With no hook to ask, an existing file is left as it is.
    if (!target.exists())
        savePatch(target);
}

void FileFlows::savePatch(const juce::File& file)
{
    const auto result = processor.savePatchFile(file);
    report(result.succeeded() ? juce::String() : result.message);
}

void FileFlows::report(const juce::String& failure)
{
    // An empty text stands for success and shows nothing.
    if (failure.isNotEmpty() && hooks.notice)
        hooks.notice(failure);
}
} // namespace pomwick::ui
