/*
 * Builds the real parameter tree on a small host and checks it against the parameter tables.
 * Values go in as a host sends them, as proportions from 0 to 1, and are read back as plain
 * values, which exercises the clamping, the rounding and the handling of NaN. Text entry is tested
 * for the balance and the master trim, which treat unreadable text differently. The balance falls
 * back on the current value through a shared pointer that stays null until a test fills it in.
 */
#include "pomwick/core/ParameterLayout.h"

#include "pomwick/model/ControlNumbers.h"
#include "pomwick/model/ParameterTables.h"

#include "TreeHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace
{
namespace sound = pomwick::sound;
namespace control = pomwick::control;
namespace session = pomwick::session;

const float nan = std::numeric_limits<float>::quiet_NaN();

class ParameterLayout : public ::testing::Test
{
protected:
    // The order of these members matters: JUCE has to be initialised before the host and the tree
    // exist, the tree refers to the host, and the layout is built from balancePointer.
    juce::ScopedJuceInitialiser_GUI juce;
    TreeHost host;
    std::shared_ptr<std::atomic<const juce::RangedAudioParameter*>> balancePointer =
        std::make_shared<std::atomic<const juce::RangedAudioParameter*>>(nullptr);
    juce::AudioProcessorValueTreeState tree{host, nullptr, "PomwickTumblet",
                                            pomwick::makeParameterLayout(balancePointer)};

    juce::RangedAudioParameter& parameter(const char* id)
    {
        auto* p = tree.getParameter(id);
        EXPECT_NE(p, nullptr) << id;
        return *p;
    }
    // Sets a normalised value as a host would and reads back the stored plain value.
    float hostSets(const char* id, float proportion)
    {
        parameter(id).setValueNotifyingHost(proportion);
        return tree.getRawParameterValue(id)->load();
    }
    float plain(const char* id) { return tree.getRawParameterValue(id)->load(); }
};

// What a host holds: the parameter through its base class.
juce::AudioProcessorParameter& asHostSees(juce::AudioProcessorParameter& p)
{
    // AudioParameterFloat makes its overrides of setValue and getDefaultValue private, so tests
    // holding that type can call them only through the base class.
    return p;
}

// The numbered controls come first and the master trim follows them, so any index past the last
// number gives the master trim.
const sound::Parameter& rowAt(std::size_t index)
{
    return index < control::numberCount ? *control::rowOfNumber(index) : session::masterTrim;
}

TEST_F(ParameterLayout, TreeFollowsTheTablesInControlNumberOrder)
{
    const auto& parameters = host.getParameters();
    // Asserted rather than expected, because rowAt would answer an index beyond the table with the
    // master trim and hide a surplus parameter.
    ASSERT_EQ(parameters.size(), 221);
    int nonAutomatable = 0;
    for (int i = 0; i < parameters.size(); ++i)
    {
        const auto& row = rowAt(std::size_t(i));
        SCOPED_TRACE(row.id);
        auto* p = dynamic_cast<juce::AudioParameterFloat*>(parameters[i]);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->getParameterID(), row.id);
        EXPECT_EQ(p->getVersionHint(), row.versionHint);
        EXPECT_EQ(p->getName(100), row.name);
        EXPECT_EQ(p->isAutomatable(), row.automatable);
        nonAutomatable += p->isAutomatable() ? 0 : 1;
        EXPECT_EQ(p->getLabel(), std::string(row.id) == "masterTrim" ? "dB" : "");
        EXPECT_EQ(p->range.start, row.minimum);
        EXPECT_EQ(p->range.end, row.maximum);
        EXPECT_EQ(p->range.interval, row.step);
        // The stored default must match exactly, while the host's view of it has passed through a
        // proportion and back and may differ by float rounding.
        EXPECT_EQ(p->get(), row.defaultValue);
        EXPECT_FLOAT_EQ(p->convertFrom0to1(asHostSees(*p).getDefaultValue()), row.defaultValue);
    }
    EXPECT_EQ(nonAutomatable, 20);
}

TEST_F(ParameterLayout, NonFiniteValuesGiveTheDefaultAndOthersAreClampedToTheGrid)
{
    for (auto* base : host.getParameters())
    {
        auto* p = dynamic_cast<juce::AudioParameterFloat*>(base);
        ASSERT_NE(p, nullptr);
        const auto& row = *sound::find(p->getParameterID().toStdString());
        SCOPED_TRACE(row.id);
        auto& seen = asHostSees(*p);
        // Moving to the maximum first shows that NaN actively restores the default; a NaN that was
        // merely ignored would leave the maximum in place.
        seen.setValue(1.0f);
        seen.setValue(nan);
        EXPECT_FLOAT_EQ(p->get(), row.defaultValue);
        seen.setValue(1.5f);
        EXPECT_EQ(p->get(), row.maximum);
        seen.setValue(-3.0f);
        EXPECT_EQ(p->get(), row.minimum);
        EXPECT_EQ(p->convertTo0to1(nan), p->convertTo0to1(row.defaultValue));
        const float width = row.maximum - row.minimum;
        EXPECT_EQ(p->convertTo0to1(row.maximum + 10.0f * width), 1.0f);
        EXPECT_EQ(p->convertTo0to1(row.minimum - 10.0f * width), 0.0f);
        // A step of 0 means a continuous row, which has no grid to check.
        if (row.step > 0.0f)
        {
            // Every stored value lies on the row's grid.
            seen.setValue(0.377f);
            // Counts the steps from the minimum, which must come out whole: with a minimum of -12
            // and a step of 0.1, the value 2.5 lies 145 steps up. The division is done in double
            // to keep float error below the tolerance.
            const double steps = (double(p->get()) - double(row.minimum)) / double(row.step);
            EXPECT_NEAR(steps, std::round(steps), 1e-3) << p->get();
        }
    }
}

TEST_F(ParameterLayout, PaceOffersFourValues)
{
    struct HostCase
    {
        float proportion, value;
    };
    // The four values sit at proportions 0, 1/3, 2/3 and 1, and the nearest wins. 0.4 is nearest
    // to 1/3 and gives 4, 0.5 is midway and goes up to 8, and 0.84 is just past 5/6 and gives 16.
    // NaN gives the default, 4.
    for (const auto& c : {HostCase{0.0f, 2}, HostCase{0.4f, 4}, HostCase{0.5f, 8}, HostCase{0.84f, 16},
                          HostCase{1.0f, 16}, HostCase{nan, 4}})
        EXPECT_EQ(hostSets("pace", c.proportion), c.value) << c.proportion;

    auto& pace = parameter("pace");
    struct SnapCase
    {
        float value, snapped, proportion;
    };
    // Plain values snap by their own distance, and ties go down, unlike the tie at proportion 0.5
    // above: 3, 6 and 12 lie midway and become 2, 4 and 8. The proportion is the position in the
    // list divided by three, so 40 is held at 16 and gives 1.
    const SnapCase cases[] = {{2, 2, 0.0f},        {3, 2, 0.0f},        {5, 4, 1.0f / 3.0f},
                              {6, 4, 1.0f / 3.0f}, {7, 8, 2.0f / 3.0f}, {12, 8, 2.0f / 3.0f},
                              {13, 16, 1.0f},      {40, 16, 1.0f}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(pace.getNormalisableRange().snapToLegalValue(c.value), c.snapped) << c.value;
        EXPECT_FLOAT_EQ(pace.convertTo0to1(c.value), c.proportion) << c.value;
    }
}

TEST_F(ParameterLayout, RowsAreRoundedWhereTheGridCountsFromZero)
{
    // "bodyWave" is not rounded by the range wrapper, yet JUCE's own snapping keeps it whole.
    EXPECT_EQ(hostSets("bodyWave", 0.3f), 2.0f);
    EXPECT_EQ(hostSets("bodyWave", 0.33f), 2.0f);
    EXPECT_FLOAT_EQ(hostSets("bodyFine", 0.5123f), 2.5f);
    EXPECT_FLOAT_EQ(hostSets("masterTrim", 0.6025f), 2.5f);
    EXPECT_FLOAT_EQ(hostSets("fxDelayTime", 0.5f), 1000.5f);

    // Halfway between two steps below zero, counting from zero rounds away from it, while counting
    // from the row's minimum would round towards zero: -99.5 is -100, not -99.
    struct TieCase
    {
        const char* id;
        float proportion, stored;
    };
    for (const auto& c :
         {TieCase{"bodyKeyTracking", 0.0025f, -100.0f}, TieCase{"gestureXDepth", 0.0025f, -100.0f},
          TieCase{"modRoute1Depth", 0.00075f, -99.9f}, TieCase{"sketchBodyCutoff", 0.0005f, -5.0f}})
        EXPECT_FLOAT_EQ(hostSets(c.id, c.proportion), c.stored) << c.id;
}

TEST_F(ParameterLayout, BalanceTextsAndUnreadableEntries)
{
    auto& balance = parameter("balance");
    EXPECT_EQ(balance.getText(balance.convertTo0to1(0.35f), 0), "35 Object / 65 Wave");
    // A number followed by "wave" is the Wave share, so 65 leaves 0.35 for the Object.
    EXPECT_FLOAT_EQ(balance.convertFrom0to1(balance.getValueForText("65 wave")), 0.35f);

    // Before the processor has handed over the parameter, an unreadable text means the default.
    balance.setValue(balance.convertTo0to1(0.6f));
    // The current value was moved to 0.6 so that the default, 0.35, can be told from it.
    EXPECT_FLOAT_EQ(balance.convertFrom0to1(balance.getValueForText("lots")), 0.35f);

    // From here unreadable text keeps the current value. Reading a text does not set the
    // parameter, so it stays at 0.6 for the checks that follow.
    balancePointer->exchange(&balance);
    EXPECT_FLOAT_EQ(balance.convertFrom0to1(balance.getValueForText("lots")), 0.6f);
    // The two shares add up to 99 instead of 100, so the text counts as unreadable; 20/80 adds up
    // and is taken.
    EXPECT_FLOAT_EQ(balance.convertFrom0to1(balance.getValueForText("35/64")), 0.6f);
    EXPECT_FLOAT_EQ(balance.convertFrom0to1(balance.getValueForText("20/80")), 0.2f);
}

TEST_F(ParameterLayout, MasterTrimTextsAndUnreadableEntries)
{
    auto& master = parameter("masterTrim");
    // Texts show one decimal, so 2.46 reads 2.5, and only values above zero get a plus sign.
    EXPECT_EQ(master.getText(master.convertTo0to1(2.46f), 0), "+2.5 dB");
    EXPECT_EQ(master.getText(master.convertTo0to1(0.0f), 0), "0.0 dB");
    EXPECT_FLOAT_EQ(master.convertFrom0to1(master.getValueForText("-6 dB")), -6.0f);
    // Starting from 5 dB proves that unreadable text gives 0 here and does not keep the current
    // value, as the balance does.
    master.setValue(master.convertTo0to1(5.0f));
    // An unreadable text sets 0 dB.
    EXPECT_FLOAT_EQ(master.convertFrom0to1(master.getValueForText("loud")), 0.0f);
    // A readable number beyond the range is held at the maximum of 12 dB instead of being refused.
    EXPECT_FLOAT_EQ(master.convertFrom0to1(master.getValueForText("+40")), 12.0f);
}
} // namespace
