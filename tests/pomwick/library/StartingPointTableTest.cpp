/*
 * Pins the built-in starting points to a hand-written list and to the rules their numbers must
 * follow. The rows are addressed by position throughout, so the order of the table is part of what
 * is tested. One pass checks identity, flags and sketch settings, another that each value lies on
 * its parameter's grid, and a third how far rows depart from the sound defaults. The last test
 * derives the categories and the browsing order from the same table.
 */
#include "pomwick/library/BrowseOrder.h"
#include "pomwick/library/StartingPoints.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

using pomwick::presets::Definition;
using pomwick::presets::factory;
namespace sound = pomwick::sound;
namespace control = pomwick::control;

namespace
{
// One expected row; its place in the list is its place in the factory table, so a row inserted in
// the middle shifts every index used below.
struct Listed
{
    const char* id;
    const char* name;
    const char* category;
    // In the list the root note follows the source: 43 for source 0, 32 for source 6 and 48 for
    // all the others. A new row with a known source should keep to this.
    int drawerSource, rootNote;
};

// The rows as the instrument lists them.
const Listed listed[] = {
    {"pocket-pluck", "Pocket Pluck", "Plucks", 0, 43},
    {"loose-strings", "Loose Strings", "Plucks", 6, 32},
    {"rubber-sub", "Rubber Sub", "Bass", 0, 43},
    {"muted-strings", "Muted Strings", "Bass", 6, 32},
    {"desk-tick", "Desk Tick", "Rhythm", 3, 48},
    {"loose-change", "Loose Change", "Rhythm", 4, 48},
    {"clip-shuffle", "Clip Shuffle", "Rhythm", 1, 48},
    {"pen-clock", "Pen Clock", "Rhythm", 5, 48},
    {"receipt-breeze", "Receipt Breeze", "Textures", 7, 48},
    {"adhesive-cloud", "Adhesive Cloud", "Textures", 8, 48},
    {"bent-ruler", "Bent Ruler", "Textures", 2, 48},
    {"string-lantern", "String Lantern", "Textures", 6, 32},
    {"pocket-fifths", "Pocket Fifths", "Motion", 0, 43},
    {"backwards-note", "Backwards Note", "Motion", 6, 32},
    {"pocket-keys", "Pocket Keys", "Keys", 0, 43},
    {"felt-ledger", "Felt Ledger", "Keys", 7, 48},
    {"tin-tines", "Tin Tines", "Keys", 4, 48},
    {"paper-lantern", "Paper Lantern", "Pads", 7, 48},
    {"carbon-bass", "Carbon Bass", "Bass", 3, 48},
    {"desk-reed", "Desk Reed", "Leads", 5, 48},
    {"pencil-pluck", "Pencil Pluck", "Plucks", 3, 48},
    {"chalk-current", "Chalk Current", "Leads", 5, 48},
    {"carbon-slide", "Carbon Slide", "Bass", 3, 48},
    {"paper-trevane", "Paper Trevane", "Pads", 7, 48},
    {"graphite-grain", "Graphite Grain", "Textures", 3, 48},
    {"soft-tines", "Soft Tines", "Keys", 4, 48},
    {"snap-keys", "Snap Keys", "Keys", 3, 48},
    {"reed-organ", "Reed Organ", "Keys", 7, 48},
    {"mallet-block", "Mallet Block", "Keys", 3, 48},
    {"music-box", "Music Box", "Bells", 4, 48},
    {"desk-bell", "Desk Bell", "Bells", 4, 48},
    {"tin-chime", "Tin Chime", "Bells", 4, 48},
    {"round-sub", "Round Sub", "Bass", 3, 48},
    {"snap-bass", "Snap Bass", "Bass", 3, 48},
    {"reed-bass", "Reed Bass", "Bass", 7, 48},
    {"whistle", "Whistle", "Leads", 3, 48},
    {"square-lead", "Square Lead", "Leads", 5, 48},
    {"soft-reed-lead", "Soft Reed Lead", "Leads", 7, 48},
    {"warm-saw-pad", "Warm Saw Pad", "Pads", 7, 48},
    {"glass-pad", "Glass Pad", "Pads", 4, 48},
    {"reed-choir", "Reed Choir", "Pads", 7, 48},
    {"air-pad", "Air Pad", "Pads", 8, 48},
    {"harp-tines", "Harp Tines", "Plucks", 4, 48},
    {"nylon-pick", "Nylon Pick", "Plucks", 3, 48},
    {"kalimba", "Kalimba", "Plucks", 3, 48},
    {"banjo-snap", "Banjo Snap", "Plucks", 3, 48},
    {"tine-arp", "Tine Arp", "Motion", 4, 48},
    {"reed-arp", "Reed Arp", "Motion", 7, 48},
    {"slow-shimmer", "Slow Shimmer", "Textures", 4, 48},
    {"paper-breath", "Paper Breath", "Textures", 8, 48},
    {"singing-reed", "Singing Reed", "Leads", 7, 48},
    {"glass-cry", "Glass Cry", "Leads", 3, 48},
    {"pen-flute", "Pen Flute", "Leads", 8, 48},
    {"fiddle-slide", "Fiddle Slide", "Leads", 3, 48},
    {"hollow-solo", "Hollow Solo", "Leads", 5, 48},
    {"tine-sing", "Tine Sing", "Leads", 4, 48},
    {"felt-whisper", "Felt Whisper", "Leads", 7, 48},
    {"brass-edge", "Brass Edge", "Leads", 3, 48},
    {"wide-reed", "Wide Reed", "Leads", 7, 48},
};

// On its row's grid: a whole number of steps above the minimum.
bool onGrid(float value, const sound::Parameter& p)
{
    // The finite test has to be there because NaN makes both comparisons false and would otherwise
    // pass as in range.
    if (!std::isfinite(value) || value < p.minimum || value > p.maximum)
        return false;
    // A step of zero or less means there is no grid, and returning here also avoids dividing by
    // it.
    if (p.step <= 0.0f)
        return true;
    // With a minimum of 0 and a step of 0.1, a value of 0.3 gives about 3 and passes, while 0.35
    // gives 3.5 and fails. Steps such as 0.1 have no exact float form, hence the small tolerance
    // on the result.
    const double steps =
        (static_cast<double>(value) - static_cast<double>(p.minimum)) / static_cast<double>(p.step);
    return std::abs(steps - std::round(steps)) < 1e-3;
}

// Counts exact differences from the defaults. The sample root is left out because a row keeps its
// root in rootNote, so that slot says nothing about the sound's design.
int changedSoundValues(const Definition& row)
{
    int changed = 0;
    for (std::size_t i = 0; i < sound::count; ++i)
        if (i != sound::index(sound::Id::sampleRoot) && row.sound[i] != sound::defaults[i])
            ++changed;
    return changed;
}

float value(const Definition& row, sound::Id id)
{
    return row.sound[sound::index(id)];
}
} // namespace

TEST(StartingPointTable, RowsHaveTheirIdentityFlagsAndSketch)
{
    // Must stop the test on a mismatch, since the loop uses one index for both tables.
    ASSERT_EQ(factory.size(), std::size(listed));
    std::set<std::string> ids, names;
    for (std::size_t i = 0; i < factory.size(); ++i)
    {
        SCOPED_TRACE(testing::Message() << "row " << i);
        const auto& row = factory[i];
        EXPECT_EQ(row.id, listed[i].id);
        EXPECT_EQ(row.name, listed[i].name);
        EXPECT_EQ(row.category, listed[i].category);
        EXPECT_EQ(row.drawerSource, listed[i].drawerSource);
        EXPECT_EQ(row.rootNote, listed[i].rootNote);
        ids.insert(std::string(row.id));
        names.insert(std::string(row.name));

        // Rows 4 to 9 are the four Rhythm rows and the first two Textures rows, so fixed pitch
        // does not follow from the category alone.
        EXPECT_EQ(row.fixedPitch, i >= 4 && i <= 9);
        // Row 0 has the wave layer but stays in wave mode 0; from row 14 on both are set. The two
        // flags can't be derived from each other.
        EXPECT_EQ(row.waveLayer, i == 0 || i >= 14);
        EXPECT_EQ(row.waveMode, i >= 14 ? 1 : 0);
        EXPECT_FALSE(row.jitter);
        EXPECT_FALSE(row.waveOption);
        // These four settings are the same in every row, so choosing a starting point gives the
        // same bpm, sync, key and scale whichever row it is.
        EXPECT_EQ(row.bpm, 120.0f);
        EXPECT_EQ(row.sync, 1.0f);
        EXPECT_EQ(row.key, 0.0f);
        EXPECT_EQ(row.scale, 2.0f);

        struct Sketched
        {
            int shape;
            float a, b;
            bool doubleSpeed, reverse;
        };
        // The sketch that rows get unless the switch names them: shape 0 running from 0 to 1, at
        // normal speed and forwards.
        Sketched expected{0, 0.0f, 1.0f, false, false};
        switch (i)
        {
        case 11:
            expected = {1, 0.15f, 0.15f, false, false};
            break;
        case 9:
            expected = {2, 0.08f, 0.86f, false, false};
            break;
        // Backwards Note is the one row that plays its sketch in reverse.
        case 13:
            expected = {2, 0.02f, 0.65f, false, true};
            break;
        case 8:
            expected = {3, 0.04f, 0.9f, false, false};
            break;
        case 10:
            expected = {3, 0.12f, 0.42f, false, false};
            break;
        // Pocket Fifths, Tine Arp and Reed Arp share shape 4 with equal positions. The remaining
        // Motion row, 13, has a case of its own.
        case 12:
        case 46:
        case 47:
            expected = {4, 0.08f, 0.08f, false, false};
            break;
        case 6:
            expected = {5, 0.015f, 0.55f, false, false};
            break;
        case 7:
            expected = {5, 0.015f, 0.1f, false, false};
            break;
        // Rows 21 to 24 are the only ones at double speed.
        case 21:
        case 22:
        case 23:
        case 24:
            expected = {6, 0.08f, 0.75f, true, false};
            break;
        default:
            break;
        }
        // Exact float comparison works because both sides come from the same decimal constants,
        // with no arithmetic between.
        EXPECT_EQ(row.shape, expected.shape);
        EXPECT_EQ(row.positionA, expected.a);
        EXPECT_EQ(row.positionB, expected.b);
        EXPECT_EQ(row.doubleSpeed, expected.doubleSpeed);
        EXPECT_EQ(row.reverse, expected.reverse);

        EXPECT_FALSE(row.description.empty());
        // Each description has to open by telling the player what to do, so a new row needs one of
        // these three beginnings.
        EXPECT_TRUE(row.description.starts_with("Play C") ||
                    row.description.starts_with("Tap any MIDI note") ||
                    row.description.starts_with("Hold any MIDI note"))
            << row.description;
    }
    // A set drops duplicates, so its size equals the row count only when no id or name occurs
    // twice.
    EXPECT_EQ(ids.size(), factory.size());
    EXPECT_EQ(names.size(), factory.size());
}

TEST(StartingPointTable, EveryValueLiesOnItsGridSoALoadedRowIsRecognised)
{
    for (std::size_t i = 0; i < factory.size(); ++i)
    {
        SCOPED_TRACE(testing::Message() << "row " << i << " " << factory[i].name);
        const auto& row = factory[i];
        // The controls come back as one array in the order of control::parameters, which lets the
        // index c serve both.
        const auto controls = row.controls();
        for (std::size_t c = 0; c < control::count; ++c)
            EXPECT_TRUE(onGrid(controls[c], control::parameters[c]))
                << control::parameters[c].id << " " << controls[c];
        // Pace has a rule of its own besides the grid: only these four powers of two are allowed.
        EXPECT_TRUE(row.pace == 2.0f || row.pace == 4.0f || row.pace == 8.0f || row.pace == 16.0f)
            << row.pace;
        for (std::size_t s = 0; s < sound::count; ++s)
        {
            // Skipped here because the root comes from rootNote, which is checked against the same
            // parameter's grid after the loop.
            if (s == sound::index(sound::Id::sampleRoot))
                continue;
            EXPECT_TRUE(onGrid(row.sound[s], sound::parameters[s]))
                << sound::parameters[s].id << " " << row.sound[s];
        }
        EXPECT_TRUE(onGrid(static_cast<float>(row.rootNote), sound::row(sound::Id::sampleRoot)));
    }
}

TEST(StartingPointTable, TheGivenValuesAndTheDesignedOnes)
{
    // Rows 0 and 14 are the table defaults; rows 1 to 13 differ in the region switch and the gain only.
    EXPECT_EQ(factory[0].sound, sound::defaults);
    EXPECT_EQ(factory[14].sound, sound::defaults);
    for (std::size_t i = 1; i <= 13; ++i)
    {
        SCOPED_TRACE(testing::Message() << "row " << i);
        // Exactly two changes, so with the region switch and the gain both set away from their
        // defaults no other sound value can have moved. A gain equal to its default would also
        // fail this count.
        EXPECT_EQ(changedSoundValues(factory[i]), 2);
        EXPECT_EQ(value(factory[i], sound::Id::sampleRegion), 1.0f);
        EXPECT_GE(value(factory[i], sound::Id::sampleGain), 4.0f);
        EXPECT_LE(value(factory[i], sound::Id::sampleGain), 12.0f);
    }
    for (std::size_t i = 15; i < factory.size(); ++i)
    {
        // Row 21 is left out of the loose bounds because its values are checked one by one further
        // down.
        if (i == 21)
            continue;
        SCOPED_TRACE(testing::Message() << "row " << i << " " << factory[i].name);
        // A wide band and not exact numbers: these rows can be retuned freely as long as they
        // change between 12 and 37 values.
        EXPECT_GE(changedSoundValues(factory[i]), 12);
        EXPECT_LE(changedSoundValues(factory[i]), 37);
    }

    const auto& loose = factory[1];
    // The fifth to eighth values, 120, 1, 0 and 2, are the bpm, sync, key and scale that the first
    // test requires of every row.
    EXPECT_EQ(loose.controls(), (control::Values{4, 90, 300, 1, 120, 1, 0, 2, 0.35f, 1}));
    EXPECT_EQ(value(loose, sound::Id::sampleGain), 10.5f);

    const auto& tick = factory[4];
    EXPECT_EQ(tick.controls(), (control::Values{2, 25, 35, 0.8f, 120, 1, 0, 2, 0.35f, 1}));
    EXPECT_EQ(value(tick, sound::Id::sampleGain), 4.0f);
    EXPECT_EQ(tick.description, "Tap any MIDI note. One dry, unpitched pencil hit per note-on.");

    const auto& chalk = factory[21];
    EXPECT_EQ(chalk.controls(), (control::Values{4, 90, 100, 0.692f, 120, 1, 0, 2, 0.08f, 0.7f}));
    // This count and the list below work together. The list has 30 entries, so as long as each
    // differs from its default, every sound value not listed must still be at its default.
    EXPECT_EQ(changedSoundValues(chalk), 30);
    using S = sound::Id;
    const std::pair<S, float> given[] = {
        {S::bodyWave, 3},           {S::bodyFilter, 1},
        {S::bodyCutoff, 4200},      {S::bodyResonance, 0.8f},
        {S::bodyEnvelope, 1},       {S::bodyAttack, 8},
        {S::bodyDecay, 220},        {S::bodySustain, 75},
        {S::bodyRelease, 100},      {S::objectEnvelope, 1},
        {S::objectAttack, 2},       {S::objectDecay, 150},
        {S::objectSustain, 35},     {S::objectRelease, 70},
        {S::bodySourceRevision, 1}, {S::bodyExtendedBandwidth, 1},
        {S::bodySourceFamily, 1},   {S::bodyPulseWidth, 42},
        {S::bodyKeyTracking, 30},   {S::bodyVelocityCutoff, 3.5f},
        {S::pressureCutoff, 1.5f},  {S::wheelVibrato, 30},
        {S::expressionDepth, 100},  {S::wheelPhase, 1},
        {S::noteMode, 2},           {S::glideTime, 55},
        {S::sketchBodyCutoff, 2},   {S::gestureAssignment, 1},
        {S::gestureInput, 1},       {S::gestureDepth, 60},
    };
    // The id is printed on failure, since the value alone would not tell which of the 30 entries
    // is wrong.
    for (const auto& [id, v] : given)
        EXPECT_EQ(value(chalk, id), v) << sound::row(id).id;
    EXPECT_EQ(chalk.description,
              "Play C3-C6. Connected lead; vary touch, raise the wheel for vibrato and pressure "
              "for brightness. Perform XY blends the pen and moves tone; Draw restores the stored "
              "path.");
}

TEST(StartingPointTable, CategoriesAndBrowseOrder)
{
    const auto categories = pomwick::presets::categories();
    // Categories appear in the order in which the table first uses them: Plucks at row 0, Bass at
    // row 2, and Bells last at row 29. Moving a row can therefore reorder the category list.
    const std::vector<std::string_view> expected{"Plucks", "Bass", "Rhythm", "Textures", "Motion",
                                                 "Keys",   "Pads", "Leads",  "Bells"};
    EXPECT_EQ(categories, expected);
    // Rows are grouped by category in the order above and keep their table order within a group.
    // Plucks gives 0, 1, 20 and 42 to 45, then Bass starts with 2. A row added at the end of the
    // table appears at the end of its category, not of the whole list, and this expected list has
    // to be updated with it.
    EXPECT_EQ(pomwick::presets::browseOrder(),
              (std::vector<std::size_t>{0,  1,  20, 42, 43, 44, 45, 2,  3,  18, 22, 32, 33, 34, 4,
                                        5,  6,  7,  8,  9,  10, 11, 24, 48, 49, 12, 13, 46, 47, 14,
                                        15, 16, 25, 26, 27, 28, 17, 23, 38, 39, 40, 41, 19, 21, 35,
                                        36, 37, 50, 51, 52, 53, 54, 55, 56, 57, 58, 29, 30, 31}));
}
