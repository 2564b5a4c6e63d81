/*
 * Builds the editor's menus as plain rows, without opening one, and compares their ids, texts,
 * ticks and order with written-out tables. Menus with submenus are flattened by the helpers first,
 * so that an item can be found by its id wherever it is nested. The remaining tests cover the
 * decisions around the menus: whether a wave choice is applied, drawn or queued, how a patch file
 * is named, which files the chooser shows, and where the scene's actions lie on screen. Ids and
 * row positions are checked as literal numbers, so adding or moving a row means changing them here
 * too.
 */
#include "pomwick/editor/MenuTables.h"
#include "pomwick/editor/PatchFiles.h"
#include "pomwick/editor/SceneActionPlacement.h"
#include "pomwick/editor/WaveRoutes.h"
#include "pomwick/library/StartingPoints.h"

#include <gtest/gtest.h>

#include <set>

using pomwick::ui::MenuRow;

namespace
{
// Every item of a menu and its submenus, in order.
void itemsOf(const std::vector<MenuRow>& rows, std::vector<const MenuRow*>& out)
{
    // Depth first, so a submenu's items stand where the submenu does. Headers, separators and the
    // submenu rows themselves are left out, and the recursion ends at rows that have none below
    // them.
    for (const auto& r : rows)
    {
        if (r.kind == MenuRow::Kind::item)
            out.push_back(&r);
        itemsOf(r.rows, out);
    }
}

// The pointers lead into the caller's rows, which must outlive the result and stay unchanged while
// it is used.
std::vector<const MenuRow*> itemsOf(const std::vector<MenuRow>& rows)
{
    std::vector<const MenuRow*> out;
    itemsOf(rows, out);
    return out;
}

// Gives the first match in menu order, or null. Separators carry id 0 but are no items, so they
// are never found.
const MenuRow* itemWithId(const std::vector<MenuRow>& rows, int id)
{
    for (const auto* r : itemsOf(rows))
        if (r->id == id)
            return r;
    return nullptr;
}

// Sets just the three fields these tests need; the others keep their defaults.
pomwick::presets::SoundPreset savedSound(const char* id, const char* name, const char* category)
{
    pomwick::presets::SoundPreset p;
    p.presetId = id;
    p.name = name;
    p.category = category;
    return p;
}
} // namespace

TEST(ObjectMenu, RummageThenTheDrawerThenAddSound)
{
    // Twelve things, two actions and two separators make the 16 rows. The things' ids count from
    // 1, because 0 is the separators' id, and the two actions sit at 100000 and 100001, far above
    // the things' ids.
    std::vector<std::string> drawer;
    for (int i = 0; i < 12; ++i)
        drawer.push_back("Thing " + std::to_string(i));
    const auto items = pomwick::ui::sourceMenuItems(drawer);
    ASSERT_EQ(items.size(), 16u);
    EXPECT_EQ(items.front(), (pomwick::ui::SourceMenuItem{100001, "Rummage (pick one at random)", false}));
    EXPECT_EQ(items[1], (pomwick::ui::SourceMenuItem{0, {}, true}));
    // Thing i stands two rows down, after Rummage and the first separator: Thing 0 is row 2 with
    // id 1, Thing 11 is row 13 with id 12.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(items[static_cast<std::size_t>(i) + 2],
                  (pomwick::ui::SourceMenuItem{i + 1, juce::String("Thing ") + juce::String(i), false}));
    EXPECT_EQ(items[14], (pomwick::ui::SourceMenuItem{0, {}, true}));
    EXPECT_EQ(items.back(), (pomwick::ui::SourceMenuItem{100000, "Add sound...", false}));

    // The same menu as rows: separators are told by their kind here, and the flattened list skips
    // them before the ticks are checked.
    const auto rows = pomwick::ui::objectMenuRows(drawer);
    EXPECT_EQ(rows[1].kind, MenuRow::Kind::separator);
    for (const auto* r : itemsOf(rows))
        EXPECT_TRUE(r->enabled && !r->ticked) << r->text;
}

TEST(WaveMenu, NineRowsWithTheCurrentSourceTicked)
{
    // The ids do not follow the rows' order, so each is paired with its text; a changed id would
    // make a row choose another wave.
    const std::vector<std::pair<int, const char*>> expected{
        {1, "Follow preset"}, {3, "Sine"},         {13, "Triangle"},   {11, "Saw"},        {12, "Square"},
        {14, "Pulse"},        {15, "White noise"}, {16, "Pink noise"}, {17, "Brown noise"}};
    const auto rows = pomwick::ui::waveMenuRows(13);
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        EXPECT_EQ(rows[i].id, expected[i].first);
        EXPECT_EQ(rows[i].text, expected[i].second);
        EXPECT_EQ(rows[i].ticked, rows[i].id == 13);
    }
    // A source without a row of its own (wave 1: id 2) ticks none.
    for (const auto& r : pomwick::ui::waveMenuRows(2))
        EXPECT_FALSE(r.ticked);
}

TEST(PresetMenu, StartingPointsByCategoryThenSavedSoundsThenTheFileItems)
{
    // The two favourites are kept apart by a sound of another category, so that an id taken from
    // the place within a submenu would differ from one taken from the place in the saved list.
    const std::vector<pomwick::presets::SoundPreset> savedSounds{savedSound("f1", "Warm", "Favorites"),
                                                                 savedSound("u1", "Mine", "My sounds"),
                                                                 savedSound("f2", "Cold", "Favorites")};
    const int factoryRows = static_cast<int>(pomwick::presets::factoryRowCount);
    // The current index counts the starting points first and the saved sounds after them, so
    // factoryRows + 2 is the third saved sound, Cold.
    const auto rows = pomwick::ui::presetMenuRows(factoryRows + 2, savedSounds, true);
    ASSERT_EQ(rows.front().kind, MenuRow::Kind::header);
    EXPECT_EQ(rows.front().text, "Musical starting points");
    // The two saved categories come last, in the order in which the saved sounds first name them.
    // With the header at row 0, category i is row i + 1, which puts Favorites at row 10 and My
    // sounds at row 11.
    const std::vector<juce::String> categories{"Plucks", "Bass",  "Rhythm", "Textures",  "Motion",   "Keys",
                                               "Pads",   "Leads", "Bells",  "Favorites", "My sounds"};
    for (std::size_t i = 0; i < categories.size(); ++i)
    {
        EXPECT_EQ(rows[i + 1].kind, MenuRow::Kind::submenu);
        EXPECT_EQ(rows[i + 1].text, categories[i]);
    }

    // Every starting point once, by its row, with its name; the saved sounds after them.
    std::set<int> ids;
    for (const auto* r : itemsOf(rows))
        ids.insert(r->id);
    // An item's id is 100 plus its index, so row 0 has id 100. None is ticked, since the current
    // sound is a saved one.
    for (int row = 0; row < factoryRows; ++row)
    {
        const auto* item = itemWithId(rows, 100 + row);
        ASSERT_NE(item, nullptr) << row;
        EXPECT_EQ(item->text,
                  juce::String(std::string(pomwick::presets::factory[static_cast<std::size_t>(row)].name)));
        EXPECT_FALSE(item->ticked);
    }
    // Ids follow the saved list: Warm is 100 + 59 = 159, Mine 160 and Cold 161. Grouping by
    // category therefore leaves a gap in Favorites.
    const auto& favorites = rows[10].rows;
    ASSERT_EQ(favorites.size(), 2u);
    EXPECT_EQ(favorites[0].id, 159);
    EXPECT_EQ(favorites[1].id, 161);
    EXPECT_TRUE(favorites[1].ticked) << "the current index 59 + 2";
    EXPECT_EQ(rows[11].rows.at(0).id, 160);

    const std::vector<std::pair<int, const char*>> tail{{3, "Save preset..."},
                                                        {4, "Show my presets folder"},
                                                        {1, "Open saved sound..."},
                                                        {2, "Save sound as..."}};
    // One header, 11 categories, one separator and four file items: 17 rows, with the file items
    // from row 13 on.
    ASSERT_EQ(rows.size(), 1 + categories.size() + 1 + tail.size());
    EXPECT_EQ(rows[12].kind, MenuRow::Kind::separator);
    for (std::size_t i = 0; i < tail.size(); ++i)
    {
        EXPECT_EQ(rows[13 + i].id, tail[i].first);
        EXPECT_EQ(rows[13 + i].text, tail[i].second);
    }

    // Without a user folder the two preset items go.
    const auto bare = pomwick::ui::presetMenuRows(0, {}, false);
    // Counted from the end, since the categories above are fewer without saved sounds. Index 0 is
    // the current one here, so the item with id 100 has the tick.
    EXPECT_EQ(bare.back().id, 2);
    EXPECT_EQ(bare[bare.size() - 2].id, 1);
    EXPECT_EQ(bare[bare.size() - 3].kind, MenuRow::Kind::separator);
    EXPECT_TRUE(itemWithId(bare, 100)->ticked);
}

TEST(SettingsMenu, IdsTextsTicksAndTheChaosSwitch)
{
    // The chaos row is enabled only while the wave layer is on. Its tick shows the stored choice
    // then, but with the layer off it is ticked even though sketchBendsNotes is false, as the
    // third case shows. The copy text starts from the active side, so bActive gives B to A.
    struct Case
    {
        bool waveLayer, bends, bActive;
        bool chaosEnabled, chaosTicked;
        const char* copyText;
    };
    for (const auto& c : {Case{true, false, false, true, false, "Copy sound A to B"},
                          Case{true, true, true, true, true, "Copy sound B to A"},
                          Case{false, false, false, false, true, "Copy sound A to B"}})
    {
        pomwick::ui::SettingsState s;
        s.waveLayer = c.waveLayer;
        s.sketchBendsNotes = c.bends;
        s.bActive = c.bActive;
        s.reducedMotion = true;
        s.interfaceSounds = false;
        s.skinName = "Bundled";
        const auto rows = pomwick::ui::settingsMenuRows(s);
        // The order on screen, with id 0 for separators. The checks after the loop use positions
        // in this table: 4 to 7 are the switches, 9 and 10 the skins.
        const std::vector<std::pair<int, juce::String>> order{{31, c.copyText},
                                                              {0, {}},
                                                              {32, "Random sound"},
                                                              {0, {}},
                                                              {1, "Reduced motion"},
                                                              {9, "Interface sounds"},
                                                              {7, "Wave layer"},
                                                              {8, "Sketch bends notes (chaos)"},
                                                              {0, {}},
                                                              {22, "Classic pomwick"},
                                                              {40, "Thanksgiving"},
                                                              {0, {}},
                                                              {24, "Manual"},
                                                              {23, "About & support"}};
        ASSERT_EQ(rows.size(), order.size());
        for (std::size_t i = 0; i < rows.size(); ++i)
        {
            EXPECT_EQ(rows[i].id, order[i].first);
            EXPECT_EQ(rows[i].text, order[i].second);
            EXPECT_EQ(rows[i].kind == MenuRow::Kind::separator, order[i].first == 0);
        }
        EXPECT_EQ(rows[7].enabled, c.chaosEnabled);
        EXPECT_EQ(rows[7].ticked, c.chaosTicked);
        EXPECT_EQ(rows[6].ticked, c.waveLayer);
        EXPECT_TRUE(rows[4].ticked);
        EXPECT_FALSE(rows[5].ticked);
        // The skin named Bundled ticks Classic pomwick and leaves the other skin unticked.
        EXPECT_TRUE(rows[9].ticked);
        EXPECT_FALSE(rows[10].ticked);
    }
}

TEST(SketchMenu, ThreeActionsThenSevenGroupsOfDrawings)
{
    const auto rows = pomwick::ui::sketchMenuRows();
    ASSERT_EQ(rows.size(), 4u + 7u);
    EXPECT_EQ(rows[0].text, "Surprise me");
    EXPECT_EQ(rows[1].text, "Fresh random gesture");
    EXPECT_EQ(rows[2].text, "Clear sketch");
    EXPECT_EQ(rows[3].kind, MenuRow::Kind::separator);
    const std::vector<juce::String> groups{"Drawer objects", "Animals", "Food and drink",  "Odd bits",
                                           "Outside",        "Marks",   "Musical gestures"};
    // Collects the ids across all groups, because an id must be unique in the whole menu; insert
    // reports false for one already seen.
    std::set<int> ids;
    for (std::size_t g = 0; g < groups.size(); ++g)
    {
        EXPECT_EQ(rows[4 + g].text, groups[g]);
        EXPECT_FALSE(rows[4 + g].rows.empty()) << groups[g];
        for (const auto& item : rows[4 + g].rows)
            EXPECT_TRUE(ids.insert(item.id).second) << item.id;
    }
    // Sixty different ids with 100 the lowest and 159 the highest leave no gap between them.
    EXPECT_EQ(ids.size(), 60u);
    EXPECT_EQ(*ids.begin(), 100);
    EXPECT_EQ(*ids.rbegin(), 159);
    // Row 10 is the seventh and last group: four rows come before the groups, and 4 + 6 = 10.
    const auto& gestures = rows[10].rows;
    ASSERT_EQ(gestures.size(), 6u);
    EXPECT_EQ(gestures.front().id, 154);
    EXPECT_EQ(gestures.front().text, "Steps");
    EXPECT_EQ(gestures.back().text, "Scribble");
    EXPECT_EQ(rows[4].rows.front().id, 100) << "the drawer objects come first in the catalogue";
}

TEST(WaveRoutes, WhereAChoiceGoes)
{
    using pomwick::ui::WaveRoute;
    // The cases fix which condition wins. Id 3 is applied at once with the layer off, goes to the
    // slate with it on, and is queued if the scene is also busy. Reduced motion overrides both and
    // applies at once, and so does id 1, Follow preset, even with the layer on. An id that has no
    // source goes nowhere.
    struct Case
    {
        int id;
        bool has, reduced, layer, busy;
        WaveRoute route;
    };
    for (const auto& c : {Case{3, true, false, false, false, WaveRoute::applyNow},
                          Case{3, true, false, true, false, WaveRoute::slate},
                          Case{3, true, false, true, true, WaveRoute::queue},
                          Case{1, true, false, true, false, WaveRoute::applyNow},
                          Case{3, true, true, true, true, WaveRoute::applyNow},
                          Case{99, false, false, true, false, WaveRoute::none}})
        EXPECT_EQ(pomwick::ui::chooseWaveRoute(c.id, c.has, c.reduced, c.layer, c.busy), c.route) << c.id;

    using pomwick::ui::NextWaveRoute;
    // A layer that is off is turned on first, even when busy is true; busy only decides between
    // queue and slate once the layer is on.
    EXPECT_EQ(pomwick::ui::nextWaveRoute(false, true), NextWaveRoute::turnLayerOn);
    EXPECT_EQ(pomwick::ui::nextWaveRoute(true, true), NextWaveRoute::queue);
    EXPECT_EQ(pomwick::ui::nextWaveRoute(true, false), NextWaveRoute::slate);
}

TEST(PatchFiles, TheExtensionIsAddedOnlyWhenMissing)
{
    const juce::File folder("/tmp/patches");
    // The text after a dot in a name is no extension to replace: doing so would turn Bass 1.1 and
    // Bass 1.2 into the same file, and one would overwrite the other. For the same reason Song.wav
    // keeps its ending and gets the new one behind it. An extension already there is recognised in
    // capitals and left as typed.
    const std::vector<std::pair<const char*, const char*>> cases{
        {"Bass 1.1", "Bass 1.1.pomwicktumblet"},
        {"Bass 1.2", "Bass 1.2.pomwicktumblet"},
        {"Bass", "Bass.pomwicktumblet"},
        {"Lead.pomwicktumblet", "Lead.pomwicktumblet"},
        {"Lead.POMWICKTUMBLET", "Lead.POMWICKTUMBLET"},
        {"Song.wav", "Song.wav.pomwicktumblet"},
    };
    for (const auto& [chosen, written] : cases)
        EXPECT_EQ(pomwick::ui::patchFileFor(folder.getChildFile(chosen)), folder.getChildFile(written))
            << chosen;
}

TEST(PatchFiles, TheChooserShowsSoundsWhateverTheirCase)
{
    // The argument picks the patterns: false for sounds, true for patches. Each name goes through
    // both the chooser's filter and isDrawerSound, since a file offered by one must be accepted by
    // the other.
    const juce::WildcardFileFilter sounds(pomwick::ui::chooserPatterns(false), "*", "sounds");
    for (const auto* name : {"kick.wav", "KICK.WAV", "Kick.Wav", "loop.aif", "LOOP.AIFF", "pad.Aiff"})
    {
        EXPECT_TRUE(sounds.isFileSuitable(juce::File("/tmp").getChildFile(name))) << name;
        EXPECT_TRUE(pomwick::ui::isDrawerSound(juce::File("/tmp").getChildFile(name))) << name;
    }
    EXPECT_FALSE(sounds.isFileSuitable(juce::File("/tmp/notes.txt")));
    // The last ending decides, so a .wav in the middle of the name does not count.
    EXPECT_FALSE(pomwick::ui::isDrawerSound(juce::File("/tmp/kick.wav.txt")));
    const juce::WildcardFileFilter patches(pomwick::ui::chooserPatterns(true), "*", "patches");
    EXPECT_TRUE(patches.isFileSuitable(juce::File("/tmp/A.POMWICKTUMBLET")));
    EXPECT_FALSE(patches.isFileSuitable(juce::File("/tmp/A.wav")));
}

TEST(SceneActionPlacement, HeaderTargetsFollowTheLayoutAndTheStageTargetsTheirMap)
{
    // The preset's position has fractions to show the rounding to whole pixels: 100.4 becomes 100
    // and 20.6 becomes 21.
    pomwick::ui::PrimaryHeaderLayout layout;
    layout.preset = {100.4f, 20.6f, 200.0f, 30.0f};
    layout.settings = {900.0f, 20.0f, 80.0f, 30.0f};
    layout.cloud = {500.0f, 10.0f, 40.0f, 20.0f};
    layout.scale = 0.5f;
    // The stage's map is a plain doubling here, so the areas that pass through it can be told from
    // the header's, which must come out undoubled.
    const auto areas = pomwick::ui::sceneActionAreas(layout, [](juce::Rectangle<float> design)
                                                     { return (design * 2.0f).toNearestInt(); });
    EXPECT_EQ(areas[0], juce::Rectangle<int>(100, 21, 200, 30));
    EXPECT_EQ(areas[5], juce::Rectangle<int>(900, 20, 80, 30));
    EXPECT_TRUE(areas[3].isEmpty() && areas[4].isEmpty()) << "open and save have no place in the header";
    // The cloud's area is larger than its picture: 2 pixels on every side at this scale of 0.5, so
    // 500, 10, 40, 20 becomes 498, 8, 44, 24.
    EXPECT_EQ(areas[10], juce::Rectangle<int>(498, 8, 44, 24));
    // Doubled from the design: 340 by 70 comes from 170 by 35, and 840 by 94 from 420 by 47.
    EXPECT_EQ(areas[6], juce::Rectangle<int>(314, 187, 340, 70));
    EXPECT_EQ(areas[9], juce::Rectangle<int>(884, 192, 840, 94));
}
