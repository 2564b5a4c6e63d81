/*
 * Holds the performance strip's wording and component IDs as compile-time constants, so there is
 * nothing to initialise and no order of calls to keep. Being inline, each constant is one object
 * however many source files include the header. The tables carry their length in their type, which
 * lets other code size its own arrays to match.
 */
#pragma once

#include <array>

// The performance strip's texts, names and component IDs (the IDs are the help keys).
namespace pomwick::ui::strip
{
// Also sizes the tools arrays of StripMeasures and StripLayout, so index i has to mean the same
// tool in each of them. If this grows without a new text, the last entry of toolTexts becomes a
// null pointer.
inline constexpr int toolCount = 9;
// The sketch tools in tool order; "Undo" (5) and "Redo" (6) are built but never placed.
inline constexpr std::array<const char*, toolCount> toolTexts{
    "Draw", "Erase", "Loop", "Reverse", "Scatter", "Undo", "Redo", "Random sketch", "Reset"};
inline constexpr const char* toolIdPrefix = "sketch-tool-";

inline constexpr const char* chooserId = "sketch-chooser";
inline constexpr const char* chooserText = "v";
inline constexpr const char* chooserName = "Choose a sketch";

inline constexpr const char* keysId = "review-keyboard-toggle";
inline constexpr const char* keysText = "Keys";
inline constexpr const char* keysName = "Show or hide keyboard";

inline constexpr const char* sketchLabel = "Sketch";
inline constexpr const char* sketchSuffix = "%";
inline constexpr const char* sketchCaption = "100%";
inline constexpr const char* masterLabel = "Master";
inline constexpr const char* masterCaptionHigh = "+12.0 dB";
inline constexpr const char* masterCaptionLow = "-12.0 dB";
inline constexpr const char* masterTitle = "Master trim, decibels";

// The edit button: its full texts, and the short labels the strip shows for them.
inline constexpr const char* editButtonId = "edit-sound";
inline constexpr const char* editSoundText = "Edit sound";
inline constexpr const char* editDrawingText = "Show drawing";
inline constexpr const char* editXyText = "Show XY pad";
inline constexpr const char* editWindowText = "Show sound window";
inline constexpr const char* editSoundLabel = "Sound";
inline constexpr const char* editCanvasLabel = "Canvas";
inline constexpr const char* editXyLabel = "XY pad";
inline constexpr const char* editWindowLabel = "Sound window";
// A new short label belongs here as well as above. The size is spelled out, so a fifth entry does
// not compile until the 4 is raised.
inline constexpr std::array<const char*, 4> editLabels{editWindowLabel, editSoundLabel, editXyLabel,
                                                       editCanvasLabel};
inline constexpr const char* editTipXy =
    "The chalkboard is the XY pad. Show it to perform; Edit sound returns to "
    "settings without changing the sound.";
inline constexpr const char* editTipDrawing =
    "The chalkboard is the drawing surface. Showing it does not change the sound.";

inline constexpr const char* keyboardId = "performance-keyboard";
inline constexpr const char* keyboardName = "Audition piano";
inline constexpr const char* panelId = "sound-panel";
inline constexpr const char* disclosureId = "controls-disclosure";
} // namespace pomwick::ui::strip
