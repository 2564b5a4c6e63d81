/*
 * Collects the words shown to the user as constants, so that menus, dialogs and chips take them
 * from one place. Some are fragments, with a space where a name or reason joins them. They are
 * plain ASCII, which juce::String expects when built from a const char*; other characters would
 * need an explicit UTF-8 conversion.
 */
#pragma once

namespace pomwick::ui::texts
{
// The menus', dialogs' and scene targets' own words.
inline constexpr const char* rummage = "Rummage (pick one at random)";
inline constexpr const char* addSound = "Add sound...";

// Heads the presets menu as a section title, not as a row that can be chosen.
inline constexpr const char* musicalStartingPoints = "Musical starting points";
inline constexpr const char* savePreset = "Save preset...";
inline constexpr const char* showPresetsFolder = "Show my presets folder";
inline constexpr const char* openSavedSound = "Open saved sound...";
inline constexpr const char* saveSoundAs = "Save sound as...";

// The settings menu shows one of these two at a time: this one while B is active, so the active
// sound is the one named as copied.
inline constexpr const char* copyBToA = "Copy sound B to A";
inline constexpr const char* copyAToB = "Copy sound A to B";
inline constexpr const char* randomSound = "Random sound";
inline constexpr const char* reducedMotion = "Reduced motion";
inline constexpr const char* interfaceSounds = "Interface sounds";
inline constexpr const char* waveLayer = "Wave layer";
inline constexpr const char* sketchBendsNotes = "Sketch bends notes (chaos)";
// Only a caption: the row's tick depends on the skin's name being "Bundled", so rewording this
// does not affect it.
inline constexpr const char* classicArtwork = "Classic pomwick";
inline constexpr const char* thanksgivingArtwork = "Thanksgiving";
inline constexpr const char* manual = "Manual";
inline constexpr const char* aboutAndSupport = "About & support";

inline constexpr const char* surpriseMe = "Surprise me";
inline constexpr const char* freshGesture = "Fresh random gesture";
inline constexpr const char* clearSketch = "Clear sketch";

inline constexpr const char* savePresetTitle = "Save preset";
inline constexpr const char* savePresetMessage = "It is saved with its sound under My sounds.";
inline constexpr const char* nameLabel = "Name";
inline constexpr const char* save = "Save";
inline constexpr const char* cancel = "Cancel";
inline constexpr const char* replacePresetTitle = "Replace preset?";
// The closing space lets the preset's name follow directly.
inline constexpr const char* replacePresetMessage = "You already have a preset called ";
inline constexpr const char* replace = "Replace";
inline constexpr const char* replaceFileTitle = "Replace file?";
// This and replaceFileEnd form one sentence around a file name, as in "A file called Bell already
// exists. Replace it?". The spaces at the inner ends keep the name apart from the words.
inline constexpr const char* replaceFileMessage = "A file called ";
inline constexpr const char* replaceFileEnd = " already exists. Replace it?";

inline constexpr const char* saveSoundTitle = "Save your sound";
inline constexpr const char* openSoundTitle = "Open a sound";
inline constexpr const char* addSoundTitle = "Add a sound to the drawer";

inline constexpr const char* openingBrowser = "Opening your browser...";
inline constexpr const char* openingFolder = "Opening your presets folder...";
// Ends in a colon and a space, ready for the address to be appended.
inline constexpr const char* couldNotOpen =
    "Could not start the system's opener. Open the address yourself: ";
inline constexpr const char* changeStillFinishing =
    "The last sound change is still finishing. Try again in a moment.";

// The compiler joins the two pieces without adding anything, so the space after "Check" has to
// stay.
inline constexpr const char* artworkNotKept =
    "Artwork applied for this session. Saving the choice failed. Check "
    "disk space and folder permissions, then load it again to retry.";
// The closing space leaves room for a reason behind the sentence; bundledNotRestored ends the same
// way.
inline constexpr const char* artworkNotChanged = "Artwork was not changed. ";
// The space that separates "folder" from "permissions" sits at the end of the first piece.
inline constexpr const char* bundledNotKept =
    "Bundled artwork restored for this session. Saving the choice failed. Check disk space and folder "
    "permissions, then Restore again to retry.";
inline constexpr const char* bundledNotRestored =
    "Could not restore bundled artwork. Choose Restore again to retry. ";

// The maker's help page for this product: the user section of the project's read-me.
inline constexpr const char* manualAddress =
    "https://github.com/ovelkin-studios/pomwick-tumblet#playing-pomwick-tumblet";

// The scene action targets.
inline constexpr const char* turnOnWaveLayer = "Turn on the wave layer";
inline constexpr const char* randomSoundHelp = "Randomizes every sound parameter";

// The chips.
inline constexpr const char* undoTip = "Undo the last sound edit";
// A disabled chip shows this as its tooltip and carries it as its description, so the user learns
// why it does not respond.
inline constexpr const char* nothingToUndo = "Nothing to undo";
inline constexpr const char* redoTip = "Redo the last undone sound edit";
inline constexpr const char* nothingToRedo = "Nothing to redo";
} // namespace pomwick::ui::texts
