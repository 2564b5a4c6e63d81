#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class PomwickProcessor;

namespace pomwick::ui
{
class InterfacePreferences;
class PaperFileChooser;

// The file a patch is saved to: the chosen name with ".pomwicktumblet" appended unless it already
// ends so (in any case). Dots inside the name belong to it: "Bass 1.1" stays "Bass 1.1".
juce::File patchFileFor(const juce::File& chosen);

// The chooser's patterns: every extension in lower and upper case, so that a file named "KICK.WAV"
// shows where the file system tells case apart.
juce::String chooserPatterns(bool patch);
// Whether a file's extension is one of the sounds the drawer takes, in any case.
bool isDrawerSound(const juce::File& file);

// The editor's file chooser: saving and opening patch files and adding sounds to the drawer. Every
// chosen file goes through `complete`, which tests call without a chooser. The chooser opens where
// the user last took a file of its kind from (the editor preferences remember the folder of every
// chosen sound and patch), else in the user's Music folder for sounds and Documents for patches,
// else at home.
class FileFlows
{
public:
    struct Hooks
    {
        // Shows a sentence in the header's notice.
        std::function<void(const juce::String&)> notice;
        // Asks whether `file` may be replaced; runs the function on yes.
        std::function<void(const juce::File& file, std::function<void()> replace)> confirmReplace;
    };

    FileFlows(PomwickProcessor& processor, InterfacePreferences& preferences, Hooks hooks);
    ~FileFlows();

    // Opens the chooser (a new one replaces the one open), or asks `showChooser` when it is set.
    void choose(bool save, bool patch);
    // What a chosen file does; an empty file (a cancelled chooser) does nothing.
    void complete(bool save, bool patch, const juce::File& file);

    static juce::String title(bool save, bool patch);
    // The folder the chooser for patches (or sounds) opens in.
    juce::File startFolder(bool patch) const;
    // The chooser on screen, if any.
    PaperFileChooser* shown() const { return chooser.get(); }

    // Stands in for the system's chooser (tests): given what would be asked for.
    std::function<void(bool save, bool patch)> showChooser;

private:
    void savePatch(const juce::File& file);
    void report(const juce::String& failure);

    PomwickProcessor& processor;
    InterfacePreferences& preferences;
    Hooks hooks;
    std::unique_ptr<PaperFileChooser> chooser;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};
} // namespace pomwick::ui
