#pragma once

#include "pomwick/editor/MenuRows.h"
#include "pomwick/library/SoundPreset.h"

#include <string>
#include <vector>

namespace pomwick::ui
{
// One row of the object menu; a separator has id 0 and no text.
struct SourceMenuItem
{
    int id = 0;
    juce::String text;
    bool isSeparator = false;

    bool operator==(const SourceMenuItem&) const = default;
};

// The object menu's item ids beside the drawer items 1..N.
enum ObjectMenuId
{
    addSoundId = 100000,
    rummageId = 100001,
};

// The presets menu's ids: the file items, then the starting points from 100 and the saved sounds
// after them.
enum PresetMenuId
{
    openSoundId = 1,
    saveSoundAsId = 2,
    savePresetId = 3,
    showPresetsFolderId = 4,
    firstPresetId = 100,
};

// The settings menu's ids.
enum SettingsMenuId
{
    reducedMotionId = 1,
    waveLayerId = 7,
    sketchBendsId = 8,
    interfaceSoundsId = 9,
    classicArtworkId = 22,
    aboutId = 23,
    manualId = 24,
    copySlotId = 31,
    randomSoundId = 32,
    thanksgivingId = 40,
};

// The sketch menu's ids: the three actions, then 100 + drawing for the 60 drawings.
enum SketchMenuId
{
    surpriseId = 1,
    freshGestureId = 2,
    clearSketchId = 3,
    firstDrawingId = 100,
};

std::vector<SourceMenuItem> sourceMenuItems(const std::vector<std::string>& drawerNames);
std::vector<MenuRow> objectMenuRows(const std::vector<std::string>& drawerNames);

// The Wave menu with the row of `currentId` ticked (none when no row has it).
std::vector<MenuRow> waveMenuRows(int currentId);

// `current` is the combined preset index the sound equals (-1 for none).
std::vector<MenuRow> presetMenuRows(int current, const std::vector<presets::SoundPreset>& saved,
                                    bool hasUserFolder);

struct SettingsState
{
    bool bActive = false;
    bool reducedMotion = false;
    bool interfaceSounds = true;
    bool waveLayer = true;
    bool sketchBendsNotes = false;
    juce::String skinName;
    juce::String skinBuiltInId;
};

std::vector<MenuRow> settingsMenuRows(const SettingsState& state);

// The seven groups of ready-made drawings, in menu order.
const std::vector<juce::String>& sketchGroups();
std::vector<MenuRow> sketchMenuRows();
} // namespace pomwick::ui
