/*
 * Builds the editor's menus as tables of rows from the libraries' catalogs and the state passed
 * in. Most ids of catalog entries are a fixed base plus the entry's position, so whoever handles a
 * choice must subtract the same base and use the same list in the same order. Grouping changes
 * where a row appears, not its id. Ticks are worked out afresh on each build.
 */
#include "pomwick/editor/MenuTables.h"

#include "pomwick/editor/MenuTexts.h"
#include "pomwick/library/BrowseOrder.h"
#include "pomwick/library/Catalog.h"
#include "pomwick/library/Gestures.h"
#include "pomwick/library/StartingPoints.h"
#include "pomwick/model/BodySourceChoice.h"

namespace pomwick::ui
{
namespace
{
// A string_view need not end in a null character, so its length is passed along.
juce::String textOf(std::string_view s)
{
    return juce::String::fromUTF8(s.data(), static_cast<int>(s.size()));
}
} // namespace

std::vector<SourceMenuItem> sourceMenuItems(const std::vector<std::string>& drawerNames)
{
    std::vector<SourceMenuItem> items;
    items.push_back({rummageId, texts::rummage, false});
    items.push_back({0, {}, true});
    // Ids start at 1 because 0 belongs to the separators: the third sound has id 3. With fewer
    // than 100000 sounds they stay clear of the two action ids.
    for (std::size_t i = 0; i < drawerNames.size(); ++i)
        items.push_back({static_cast<int>(i) + 1, juce::String::fromUTF8(drawerNames[i].c_str()), false});
    items.push_back({0, {}, true});
    items.push_back({addSoundId, texts::addSound, false});
    return items;
}

std::vector<MenuRow> objectMenuRows(const std::vector<std::string>& drawerNames)
{
    std::vector<MenuRow> rows;
    for (const auto& item : sourceMenuItems(drawerNames))
        rows.push_back(item.isSeparator ? MenuRow::separator() : MenuRow::item(item.id, item.text));
    return rows;
}

std::vector<MenuRow> waveMenuRows(int currentId)
{
    std::vector<MenuRow> rows;
    for (const auto& item : BodySourceChoice::pickerItems())
        rows.push_back(MenuRow::item(item.id, item.label, true, item.id == currentId));
    return rows;
}

std::vector<MenuRow> presetMenuRows(int current, const std::vector<presets::SoundPreset>& saved,
                                    bool hasUserFolder)
{
    std::vector<MenuRow> rows{MenuRow::header(texts::musicalStartingPoints)};
    // The whole factory table is searched for each category, and a row keeps its table position in
    // its id: row 5 is 105 in whichever submenu it lands.
    for (const auto category : presets::categories())
    {
        std::vector<MenuRow> items;
        for (std::size_t row = 0; row < presets::factory.size(); ++row)
            if (presets::factory[row].category == category)
                items.push_back(MenuRow::item(firstPresetId + static_cast<int>(row),
                                              textOf(presets::factory[row].name), true,
                                              static_cast<int>(row) == current));
        rows.push_back(MenuRow::submenu(textOf(category), std::move(items)));
    }

    // Saved sounds continue the factory numbering. Were there 40 factory rows, saved[2] would have
    // the combined index 42 and the id 142, and be ticked when current is 42. A current of -1
    // matches no row in either part.
    const int firstSaved = static_cast<int>(presets::factoryRowCount);
    // Categories appear in the order in which the saved sounds first name them. The comparison
    // respects case, as the == below does; ignoring case here would drop sounds whose category
    // differs only in case from the menu.
    juce::StringArray savedCategories;
    for (const auto& p : saved)
        if (!savedCategories.contains(p.category, false))
            savedCategories.add(p.category);
    for (const auto& category : savedCategories)
    {
        std::vector<MenuRow> items;
        for (std::size_t i = 0; i < saved.size(); ++i)
            if (saved[i].category == category)
                items.push_back(MenuRow::item(firstPresetId + firstSaved + static_cast<int>(i), saved[i].name,
                                              true, static_cast<int>(i) == current - firstSaved));
        rows.push_back(MenuRow::submenu(category, std::move(items)));
    }

    rows.push_back(MenuRow::separator());
    // Saving a preset and showing its folder need a user folder; opening and saving a sound file
    // are offered without one.
    if (hasUserFolder)
    {
        rows.push_back(MenuRow::item(savePresetId, texts::savePreset));
        rows.push_back(MenuRow::item(showPresetsFolderId, texts::showPresetsFolder));
    }
    rows.push_back(MenuRow::item(openSoundId, texts::openSavedSound));
    rows.push_back(MenuRow::item(saveSoundAsId, texts::saveSoundAs));
    return rows;
}

std::vector<MenuRow> settingsMenuRows(const SettingsState& s)
{
    // Both copy directions share one id, and only the caption follows the active slot. With the
    // wave layer off, the sketch-bends row is disabled and shown ticked whatever its setting. The
    // artwork ticks compare the skin's name and built-in id, so with some other skin neither row
    // is ticked.
    return {
        MenuRow::item(copySlotId, s.bActive ? texts::copyBToA : texts::copyAToB),
        MenuRow::separator(),
        MenuRow::item(randomSoundId, texts::randomSound),
        MenuRow::separator(),
        MenuRow::item(reducedMotionId, texts::reducedMotion, true, s.reducedMotion),
        MenuRow::item(interfaceSoundsId, texts::interfaceSounds, true, s.interfaceSounds),
        MenuRow::item(waveLayerId, texts::waveLayer, true, s.waveLayer),
        MenuRow::item(sketchBendsId, texts::sketchBendsNotes, s.waveLayer,
                      !s.waveLayer || s.sketchBendsNotes),
        MenuRow::separator(),
        MenuRow::item(classicArtworkId, texts::classicArtwork, true, s.skinName == "Bundled"),
        MenuRow::item(thanksgivingId, texts::thanksgivingArtwork, true, s.skinBuiltInId == "thanksgiving"),
        MenuRow::separator(),
        MenuRow::item(manualId, texts::manual),
        MenuRow::item(aboutId, texts::aboutAndSupport),
    };
}

const std::vector<juce::String>& sketchGroups()
{
    // These names must equal the catalog's group texts exactly: a drawing whose group is not
    // listed here would appear in no submenu.
    static const std::vector<juce::String> groups{"Drawer objects", "Animals", "Food and drink",  "Odd bits",
                                                  "Outside",        "Marks",   "Musical gestures"};
    return groups;
}

std::vector<MenuRow> sketchMenuRows()
{
    std::vector<MenuRow> rows{MenuRow::item(surpriseId, texts::surpriseMe),
                              MenuRow::item(freshGestureId, texts::freshGesture),
                              MenuRow::item(clearSketchId, texts::clearSketch), MenuRow::separator()};
    // Musical gestures are numbered after the catalog's drawings: with a catalogSize of 50 the
    // first one would have id 150.
    const int gestures = static_cast<int>(drawings::catalogSize);
    for (const auto& group : sketchGroups())
    {
        std::vector<MenuRow> items;
        for (std::size_t i = 0; i < drawings::catalog.size(); ++i)
            if (textOf(drawings::catalog[i].group) == group)
                items.push_back(
                    MenuRow::item(firstDrawingId + static_cast<int>(i), textOf(drawings::catalog[i].name)));
        // The musical gestures have a name table of their own and are added behind any catalog
        // drawings of this group.
        if (group == "Musical gestures")
            for (std::size_t i = 0; i < drawings::musicalNames.size(); ++i)
                items.push_back(MenuRow::item(firstDrawingId + gestures + static_cast<int>(i),
                                              textOf(drawings::musicalNames[i])));
        rows.push_back(MenuRow::submenu(group, std::move(items)));
    }
    return rows;
}
} // namespace pomwick::ui
