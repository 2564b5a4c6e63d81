/*
 * Moves a stored sound that fails the wholeness check from the settings to a file of its own and
 * words the notice about it. It has to run before the stored sound is decoded.
 */
#include "pomwick/app/StoredSoundCheck.h"

#include "ovk/files/AtomicFileWriter.h"
#include "pomwick/state/StoredSessionText.h"

namespace pomwick::app
{
juce::String refuseDamagedStoredSound(ovk::files::SettingsFile& settings, const juce::File& folder)
{
    constexpr auto key = "filterState";
    const auto text = settings.getValue(key);
    if (pomwick::state::StoredSessionText::isWhole(text))
        return {};

    // Removed before the copy is attempted, so the damaged text isn't loaded even if writing
    // fails.
    settings.removeValue(key);
    const auto stamp = juce::Time::getCurrentTime().formatted("%Y-%m-%d %H.%M.%S");
    // A name already taken gets a number, so an earlier copy isn't overwritten.
    const auto kept = folder.getChildFile("Refused session " + stamp + ".txt").getNonexistentSibling();
    if (!folder.createDirectory() ||
        !ovk::files::AtomicFileWriter::replace(kept, text.toRawUTF8(), text.getNumBytesAsUTF8()).succeeded())
        return "The sound stored at the last quit was damaged and could not be kept, so the opening sound is "
               "used.";
    return "The sound stored at the last quit was damaged, so the opening sound is used; it was kept as \"" +
           kept.getFullPathName() + "\".";
}
} // namespace pomwick::app
