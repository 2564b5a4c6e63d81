/*
 * Pins the contents of the three parameter tables, control, sound and session, and the lookups
 * built on them. General rules such as unique ids, sane ranges and rising version hints run over
 * whole tables, while a list of chosen rows is compared column by column. Control numbers join the
 * control and sound tables into one sequence, control rows first, and the master trim stays
 * outside it. The last test covers legalValue, which turns an arbitrary float into one that its
 * row allows.
 */
#include "pomwick/model/ParameterTables.h"
#include "pomwick/model/ControlNumbers.h"
#include "pomwick/model/ValueRule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace
{
using pomwick::sound::Parameter;
namespace sound = pomwick::sound;
namespace control = pomwick::control;
namespace session = pomwick::session;

// Collects addresses, not copies, in the order control, sound, session. That gives 10 + 210 + 1 =
// 221 rows for the checks that treat the tables as one set.
std::vector<const Parameter*> allRows()
{
    std::vector<const Parameter*> rows;
    for (const auto& row : control::parameters)
        rows.push_back(&row);
    for (const auto& row : sound::parameters)
        rows.push_back(&row);
    rows.push_back(&session::masterTrim);
    return rows;
}

bool endsWith(std::string_view text, std::string_view suffix)
{
    // The size test has to come first: the sizes are unsigned, so with a text shorter than the
    // suffix the subtraction would wrap round and substr would throw.
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

TEST(ParameterTables, ControlRowsComeInControlNumberOrder)
{
    // The position in this list is the control number, so moving a row changes the number of a
    // stored value.
    const char* expected[] = {"pace", "texture", "tail",  "output",  "bpm",
                              "sync", "key",     "scale", "balance", "sketchAmount"};
    ASSERT_EQ(control::parameters.size(), 10u);
    for (std::size_t i = 0; i < control::parameters.size(); ++i)
        EXPECT_STREQ(control::parameters[i].id, expected[i]) << "control number " << i;
    // The count together with the first and last id catches a row added or dropped anywhere in the
    // table, and a new row put at either end.
    EXPECT_EQ(sound::parameters.size(), 210u);
    EXPECT_STREQ(sound::parameters.front().id, "bodyWave");
    EXPECT_STREQ(sound::parameters.back().id, "fxPhase2Stages");
    EXPECT_EQ(session::parameters.size(), 1u);
    EXPECT_STREQ(session::masterTrim.id, "masterTrim");
}

TEST(ParameterTables, IdsAndDisplayNamesAreUnique)
{
    std::set<std::string> ids, names;
    for (const auto* row : allRows())
    {
        // Insert reports false in its second member when the text is already in the set, so the
        // message names the second of two equal rows. The sets span all three tables, so a sound
        // id may not repeat a control id either.
        EXPECT_TRUE(ids.insert(row->id).second) << row->id;
        EXPECT_TRUE(names.insert(row->name).second) << row->name;
    }
    EXPECT_EQ(ids.size(), 221u);
}

// Every default sits inside its range and on the grid of its step counted from the minimum, which
// is where the parameter tree snaps values; a mistyped row fails here.
TEST(ParameterTables, RangesAndDefaultsAreConsistent)
{
    for (const auto* row : allRows())
    {
        SCOPED_TRACE(row->id);
        EXPECT_LT(row->minimum, row->maximum);
        EXPECT_GE(row->defaultValue, row->minimum);
        EXPECT_LE(row->defaultValue, row->maximum);
        EXPECT_GE(row->step, 0.0f);
        // A step of 0 means there is no grid to check, and it would also be a division by zero
        // below.
        if (row->step > 0.0f)
        {
            // The delay time gives (187.5 - 1) / 0.1 = 1865 steps. A float step of 0.1 is not
            // exactly a tenth, so the quotient lands slightly off the whole number and the
            // comparison needs its tolerance.
            const double steps = (double(row->defaultValue) - double(row->minimum)) / double(row->step);
            EXPECT_NEAR(steps, std::round(steps), 1e-3);
        }
    }
}

TEST(ParameterTables, LifecycleRowsAreExactlyTheNonAutomatableOnes)
{
    // Five runs of four neighbouring indices in the sound table. Inserting a row before one of
    // them shifts the run and fails the comparison.
    const std::set<std::size_t> lifecycle = {143, 144, 145, 146, 153, 154, 155, 156, 162, 163,
                                             164, 165, 172, 173, 174, 175, 182, 183, 184, 185};
    // Names and flags are gathered apart and each is compared with the list, so the test tells a
    // misnamed row from one with the wrong automatable flag.
    std::set<std::size_t> byName, byFlag;
    for (std::size_t i = 0; i < sound::count; ++i)
    {
        const auto& row = sound::parameters[i];
        if (endsWith(row.id, "Present") || endsWith(row.id, "Generation"))
            byName.insert(i);
        if (!row.automatable)
            byFlag.insert(i);
        if (endsWith(row.id, "Generation"))
        {
            // A float holds every whole number up to 2^24 exactly. This maximum is one below that,
            // so neighbouring revisions stay distinct when stored as float.
            EXPECT_EQ(row.maximum, 16777215.0f) << row.id;
        }
    }
    EXPECT_EQ(byName, lifecycle);
    EXPECT_EQ(byFlag, lifecycle);
    for (const auto& row : control::parameters)
        EXPECT_TRUE(row.automatable) << row.id;
    EXPECT_TRUE(session::masterTrim.automatable);
}

TEST(ParameterTables, VersionHintsRiseThroughTheTables)
{
    for (const auto& row : control::parameters)
        EXPECT_EQ(row.versionHint, 1) << row.id;
    EXPECT_EQ(sound::parameters.front().versionHint, 1);
    // Hints may repeat but not fall from one row to the next. A sound row with a hint above the
    // present highest can therefore go only at the end of the table.
    for (std::size_t i = 1; i < sound::count; ++i)
        EXPECT_GE(sound::parameters[i].versionHint, sound::parameters[i - 1].versionHint)
            << sound::parameters[i].id;
    // Fixes the boundary of the newest group: 206 to 209 carry 32, and 205 just before them still
    // carries 31.
    for (std::size_t i = 206; i < sound::count; ++i)
        EXPECT_EQ(sound::parameters[i].versionHint, 32) << sound::parameters[i].id;
    EXPECT_EQ(sound::parameters[205].versionHint, 31);
    EXPECT_EQ(session::masterTrim.versionHint, 33);
}

TEST(ParameterTables, DefaultsArrayMatchesTheDefaultColumn)
{
    // The defaults live in an array of their own beside the table, so a default changed in one
    // place only shows up here.
    for (std::size_t i = 0; i < sound::count; ++i)
        EXPECT_EQ(sound::defaults[i], sound::parameters[i].defaultValue) << sound::parameters[i].id;
    for (std::size_t i = 0; i < control::count; ++i)
        EXPECT_EQ(control::defaults[i], control::parameters[i].defaultValue) << control::parameters[i].id;
}

// Rows picked where a slip is easy: unusual ranges, fractional steps and defaults, the family
// boundaries where index order and table grouping differ.
struct RowCase
{
    // The id, the index and the key name the same row in three ways, so that the enum, the table
    // order and the text can be checked against each other. The other fields follow the columns of
    // the table.
    sound::Id id;
    std::size_t index;
    const char* key;
    const char* name;
    float minimum, maximum, step, defaultValue;
    int version;
    bool automatable;
};

// The numbers in a row read minimum, maximum, step, default and version hint. In the Position rows
// listed here the default equals the maximum, so changing one end of such a range means changing
// the default with it.
const RowCase rowCases[] = {
    {sound::Id::bodyWave, 0, "bodyWave", "Wave shape", 0, 7, 1, 0, 1, true},
    {sound::Id::bodyCutoff, 2, "bodyCutoff", "Wave cutoff", 20, 20000, 1, 12000, 1, true},
    {sound::Id::bodyResonance, 3, "bodyResonance", "Wave resonance", 0.5f, 4, 0.01f, 0.71f, 1, true},
    {sound::Id::objectEnvelope, 9, "objectEnvelope", "Object envelope enabled", 0, 1, 1, 0, 1, true},
    {sound::Id::sampleRoot, 15, "sampleRoot", "Sample root note", 0, 127, 1, 43, 1, true},
    {sound::Id::sampleEnd, 18, "sampleEnd", "Sample end", 0.1f, 100, 0.1f, 100, 1, true},
    {sound::Id::sampleGain, 21, "sampleGain", "Sample gain", -24, 12, 0.1f, 0, 1, true},
    {sound::Id::sketchPitchDepth, 27, "sketchPitchDepth", "Sketch pitch depth", 0, 12, 0.1f, 2, 1, true},
    {sound::Id::bodyOctave, 28, "bodyOctave", "Wave octave", -2, 2, 1, 0, 1, true},
    {sound::Id::bodyPulseWidth, 35, "bodyPulseWidth", "Wave pulse width", 5, 95, 0.1f, 50, 4, true},
    {sound::Id::bodyNoiseColor, 38, "bodyNoiseColor", "Wave noise color", 0, 1, 1, 0, 7, true},
    {sound::Id::utilityEnabled, 39, "utilityEnabled", "Utility enabled", 0, 1, 1, 0, 8, true},
    {sound::Id::bodyBrownNoise, 49, "bodyBrownNoise", "Wave Brown noise", 0, 1, 1, 0, 9, true},
    {sound::Id::utilityBrownNoise, 50, "utilityBrownNoise", "Utility Brown noise", 0, 1, 1, 0, 9, true},
    {sound::Id::modLfo1Hz, 55, "modLfo1Hz", "LFO 1 rate", 0.02f, 20, 0.01f, 2, 10, true},
    {sound::Id::modRoute4Depth, 83, "modRoute4Depth", "Mod route 4 depth", -100, 100, 0.1f, 0, 10, true},
    {sound::Id::bodyKeyTracking, 84, "bodyKeyTracking", "Wave filter key tracking", -100, 100, 1, 0, 11,
     true},
    {sound::Id::wheelRate, 89, "wheelRate", "Mod wheel vibrato rate", 0.1f, 12, 0.01f, 5, 12, true},
    {sound::Id::glideTime, 93, "glideTime", "Glide time", 0, 1000, 1, 0, 14, true},
    {sound::Id::sketchBodyCutoff, 94, "sketchBodyCutoff", "Sketch Wave tone depth", -5, 5, 0.01f, 0, 15,
     true},
    {sound::Id::gestureDepth, 100, "gestureDepth", "XY assignment depth", 0, 100, 1, 100, 16, true},
    {sound::Id::fxLevel, 105, "fxLevel", "FX output trim", -12, 0, 0.1f, 0, 17, true},
    {sound::Id::sampleFlex, 106, "sampleFlex", "Flex sample playback", 0, 1, 1, 0, 18, true},
    {sound::Id::gestureYDepth, 111, "gestureYDepth", "XY Y depth", -100, 100, 1, 100, 19, true},
    {sound::Id::objectLoopStart, 112, "objectLoopStart", "Object loop start", 0, 99.9f, 0.1f, 0, 20, true},
    {sound::Id::objectLoopSoft, 115, "objectLoopSoft", "Object soft seam", 0, 1, 1, 0, 21, true},
    {sound::Id::fxDelayTime, 117, "fxDelayTime", "Delay time", 1, 2000, 0.1f, 187.5f, 22, true},
    {sound::Id::fxCrushHold, 137, "fxCrushHold", "Bitcrush hold", 1, 32, 1, 4, 23, true},
    {sound::Id::fxOrder, 140, "fxOrder", "FX module order", 0, 719, 1, 0, 24, true},
    {sound::Id::fxOversampleOffline, 142, "fxOversampleOffline", "FX render oversampling", 0, 4, 1, 0, 25,
     true},
    {sound::Id::fxDelayPresent, 143, "fxDelayPresent", "Delay module present", 0, 1, 1, 1, 26, false},
    {sound::Id::fxDelay2Generation, 146, "fxDelay2Generation", "Delay 2 lifecycle revision", 0, 16777215, 1,
     0, 26, false},
    {sound::Id::fxDelay2Position, 147, "fxDelay2Position", "Delay 2 position", 0, 6, 1, 6, 26, true},
    {sound::Id::fxCrush2Position, 157, "fxCrush2Position", "Bitcrush 2 position", 0, 7, 1, 7, 27, true},
    {sound::Id::fxFlange2Feedback, 170, "fxFlange2Feedback", "Flanger 2 feedback", -80, 80, 0.1f, 45, 28,
     true},
    {sound::Id::fxPhase2Position, 176, "fxPhase2Position", "Phaser 2 position", 0, 9, 1, 9, 28, true},
    {sound::Id::fxSat2Position, 186, "fxSat2Position", "Saturation 2 position", 0, 10, 1, 10, 29, true},
    {sound::Id::fxSat2Trim, 189, "fxSat2Trim", "Saturation 2 trim", -18, 0, 0.1f, -6, 29, true},
    {sound::Id::fxCompAttack, 194, "fxCompAttack", "Compressor attack", 0.1f, 100, 0.1f, 15, 30, true},
    {sound::Id::fxCompPosition, 199, "fxCompPosition", "Compressor position", 0, 11, 1, 11, 30, true},
    {sound::Id::fxLimitOn, 200, "fxLimitOn", "Output sample-peak limiter enabled", 0, 1, 1, 0, 30, true},
    {sound::Id::fxLimitCeiling, 202, "fxLimitCeiling", "Output sample-peak ceiling", -24, 0, 0.1f, -1, 30,
     true},
    {sound::Id::fxSat2Model, 205, "fxSat2Model", "Saturation 2 model", 0, 2, 1, 0, 31, true},
    {sound::Id::fxPhase2Stages, 209, "fxPhase2Stages", "Phaser 2 stages", 0, 1, 1, 0, 32, true},
};

TEST(ParameterTables, RowsCarryTheirValues)
{
    for (const auto& c : rowCases)
    {
        SCOPED_TRACE(c.key);
        // Checks the enum against the expected place, and the key below checks the table against
        // the enum. If only one of them gained an entry in the middle, the cases after that point
        // would fail.
        EXPECT_EQ(sound::index(c.id), c.index);
        const auto& row = sound::row(c.id);
        EXPECT_STREQ(row.id, c.key);
        EXPECT_STREQ(row.name, c.name);
        // Compared without tolerance, so the table value has to round to the same float as the
        // literal in the case list.
        EXPECT_EQ(row.minimum, c.minimum);
        EXPECT_EQ(row.maximum, c.maximum);
        EXPECT_EQ(row.step, c.step);
        EXPECT_EQ(row.defaultValue, c.defaultValue);
        EXPECT_EQ(row.versionHint, c.version);
        EXPECT_EQ(row.automatable, c.automatable);
    }
}

TEST(ParameterTables, PaceAndMasterTrimRows)
{
    const auto& paceRow = control::row(control::Id::pace);
    // With a step of 0, pace is continuous and the grid check above passes over it.
    EXPECT_EQ(paceRow.step, 0.0f);
    EXPECT_EQ(paceRow.minimum, 2.0f);
    EXPECT_EQ(paceRow.maximum, 16.0f);
    EXPECT_EQ(paceRow.defaultValue, 4.0f);
    const auto& balance = control::row(control::Id::balance);
    EXPECT_STREQ(balance.name, "Object / Wave");
    EXPECT_EQ(balance.defaultValue, 0.35f);
    EXPECT_EQ(session::masterTrim.minimum, -12.0f);
    EXPECT_EQ(session::masterTrim.maximum, 12.0f);
    EXPECT_EQ(session::masterTrim.step, 0.1f);
    EXPECT_STREQ(session::masterTrim.name, "Master");
}

TEST(ControlNumbers, NumberEveryStoredValueAndNothingElse)
{
    // A sound value's number is its table index plus the ten control rows: bodyCutoff at index 2
    // gives 12, and the last row at index 209 gives 219.
    EXPECT_EQ(control::number(sound::Id::bodyCutoff), 12u);
    EXPECT_EQ(control::number(control::Id::sketchAmount), 9u);
    EXPECT_EQ(control::numberOf("bodyCutoff"), 12u);
    EXPECT_EQ(control::numberOf("pace"), 0u);
    EXPECT_EQ(control::numberOf("fxPhase2Stages"), 219u);
    // The master trim has a row but no control number. The next line shows that the lookup minds
    // upper and lower case.
    EXPECT_EQ(control::numberOf("masterTrim"), std::nullopt);
    EXPECT_EQ(control::numberOf("bodycutoff"), std::nullopt);
    EXPECT_EQ(control::numberOf(""), std::nullopt);
    // One past the last number, since 10 + 210 values take 0 to 219; the answer is null and not a
    // neighbouring row.
    EXPECT_EQ(control::rowOfNumber(220), nullptr);
    // The round trip proves that number and id lead to each other for all numbers, so no two rows
    // can share one.
    for (std::size_t n = 0; n < control::numberCount; ++n)
        EXPECT_EQ(control::numberOf(control::rowOfNumber(n)->id), n);

    EXPECT_EQ(sound::idOf("bodyCutoff"), sound::Id::bodyCutoff);
    // idOf knows the sound table alone, so ids from the other two tables give no result.
    EXPECT_EQ(sound::idOf("pace"), std::nullopt);
    EXPECT_EQ(sound::idOf("masterTrim"), std::nullopt);
    // Find looks through all three tables in spite of its namespace. It returns the address of the
    // table's own row, which is why pointers are compared here.
    EXPECT_EQ(sound::find("masterTrim"), &session::masterTrim);
    EXPECT_EQ(sound::find("texture"), &control::parameters[1]);
    EXPECT_EQ(sound::find("unknown"), nullptr);
}

TEST(ValueRule, NonFiniteGivesTheDefaultAndOthersAreClamped)
{
    const auto& cutoffRow = sound::row(sound::Id::bodyCutoff);
    struct Case
    {
        float in, out;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // Infinity gives the default 12000 and not the nearer end of the range, so the finite test has
    // to come before the clamp. The value 440.5 comes back unchanged although the row has a step
    // of 1: the rule does not snap to the grid.
    const Case cases[] = {{std::nanf(""), 12000.0f}, {inf, 12000.0f}, {-inf, 12000.0f}, {5.0f, 20.0f},
                          {30000.0f, 20000.0f},      {440.5f, 440.5f}};
    for (const auto& c : cases)
        EXPECT_EQ(sound::legalValue(cutoffRow, c.in), c.out) << c.in;
}
} // namespace
