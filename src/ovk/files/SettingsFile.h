#pragma once

#include <juce_core/juce_core.h>

namespace ovk::files
{
// A settings file of JUCE's properties form (a PROPERTIES document of VALUE elements), read and
// written with the care the user's settings need:
// - it is read only when it is a regular file (through symbolic links) within a size limit, and
//   parsed with a bounded depth, so no file stops a start;
// - an unreadable file is kept beside itself under a dated name and the values start empty; a FIFO
//   or other special file is left where it is, and nothing is written over it;
// - a save replaces the file atomically, through a symbolic link at its target, and the temporary
//   file is named after the settings file, so that a killed save's leftovers can be found later.
class SettingsFile : public juce::PropertySet
{
public:
    // What opening found, and one sentence for the user when it was not a readable file.
    struct Opening
    {
        enum class Kind
        {
            absent,    // no file yet: the values start empty
            read,      // read whole
            kept,      // unreadable: kept beside itself as `kept`
            leftAlone, // not a regular file, or could not be moved aside: never written
        };
        Kind kind = Kind::absent;
        juce::File kept;
        juce::String sentence;
    };

    // `description` names the file in sentences ("settings file"); `readOnly` never writes it.
    SettingsFile(const juce::File& file, const juce::String& description, bool ignoreCaseOfKeys = false,
                 bool readOnly = false);

    const Opening& opening() const noexcept { return openingResult; }
    // The path a save writes: the file, or the final target of its symbolic links.
    const juce::File& target() const noexcept { return targetFile; }

    bool needsSaving() const;
    // Writes the values if anything changed since the last save; true when the file holds them.
    bool saveIfNeeded();
    bool save();

    // Removes the temporary files that saves of `file` left behind (killed during a save) and that
    // were last written before `before`, so those of another running instance stay.
    static void removeLeftoverTemporaryFiles(const juce::File& file, juce::Time before);

    // The largest settings file read; a stored sound at the state blob's limit takes 22.4 MB.
    static constexpr std::int64_t largestFile = 64 * 1024 * 1024;

protected:
    void propertyChanged() override;

private:
    void open(const juce::String& description);

    juce::File targetFile;
    bool ignoreCase;
    bool readOnly;
    bool changed = false;
    Opening openingResult;
};
} // namespace ovk::files
