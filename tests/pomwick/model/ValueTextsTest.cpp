/*
 * Pins down the text and number conversions behind two controls and the range wrapper that keeps
 * non-finite values out. Most tests are tables: each row holds an input and the exact text or
 * value expected, and the loop below streams the input into the failure message. The balance and
 * master texts are checked in both directions and then by a round trip, so a change to the
 * formatter has to keep its output readable by the matching parser. The last two tests run
 * finiteRange through the three conversions of the JUCE range it returns.
 */
#include "pomwick/model/ValueTexts.h"
#include "pomwick/model/FiniteRange.h"
#include "pomwick_test/TestConstants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace
{
namespace objectwave = pomwick::objectwave;
namespace session = pomwick::session;

using pomwick::test::infinity;
using pomwick::test::notANumber;

TEST(BalanceText, ShowsWholePercentagesOfBothLayers)
{
    struct Case
    {
        float value;
        const char* text;
    };
    // The Wave figure is 100 minus the rounded Object figure, not rounded by itself: 0.125 is
    // 12.5, shown as 13, which leaves 87, while rounding 87.5 separately would give 88 and a sum
    // of 101. Values outside 0 to 1 are clamped, infinity included, and NaN shows as 0.
    const Case cases[] = {
        {0.35f, "35 Object / 65 Wave"},      {0.125f, "13 Object / 87 Wave"},
        {notANumber, "0 Object / 100 Wave"}, {2.0f, "100 Object / 0 Wave"},
        {-1.0f, "0 Object / 100 Wave"},      {1.0f, "100 Object / 0 Wave"},
        {0.0f, "0 Object / 100 Wave"},       {infinity, "100 Object / 0 Wave"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(objectwave::text(c.value), c.text) << c.value;
}

TEST(BalanceText, ParsesItsOwnTextsAndLooserForms)
{
    struct Case
    {
        const char* text;
        std::optional<float> value;
    };
    // A lone Wave number is turned round, so "65w" gives 0.35, and an unnamed half of a pair takes
    // the layer its partner leaves free. Pairs may miss 100 by a little: 35 + 65.4 passes, 35 +
    // 65.6 and 35 + 64 do not. An accepted pair is not rescaled; "35 / 65.4" still reads 0.35.
    const Case cases[] = {
        {"35 object", 0.35f},
        {"object35", 0.35f},
        {"35%", 0.35f},
        {"o35", 0.35f},
        {"65w", 0.35f},
        {"wave 65", 0.35f},
        {"35/65", 0.35f},
        {"65 wave / 35 object", 0.35f},
        {"35.2 / 64.8", 0.352f},
        {"35 Object / 65 Wave", 0.35f},
        {"  OBJECT\t35 ", 0.35f},
        {"wave 65 / 35", 0.35f},
        {"35 / 65.4", 0.35f},
        {"0/100", 0.0f},
        {"100", 1.0f},
        {"100 %", 1.0f},
        {"35/64", std::nullopt},
        {"35/65.6", std::nullopt},
        {"35 object / 65 object", std::nullopt},
        {"1/2/3", std::nullopt},
        {"", std::nullopt},
        {" % ", std::nullopt},
        {"3 5", std::nullopt},
        {".5", std::nullopt},
        {"5.", std::nullopt},
        {"1.2.3", std::nullopt},
        {"101", std::nullopt},
        {"-5", std::nullopt},
        {"object", std::nullopt},
        {"ow35", std::nullopt},
        {"35 object wave", std::nullopt},
        {"1e1", std::nullopt},
    };
    for (const auto& c : cases)
    {
        const auto parsed = objectwave::parse(c.text);
        // Has to be an ASSERT: if the parser accepted a text whose row expects nullopt, going on
        // would dereference the empty c.value below.
        ASSERT_EQ(parsed.has_value(), c.value.has_value()) << '"' << c.text << '"';
        if (parsed)
        {
            EXPECT_FLOAT_EQ(*parsed, *c.value) << '"' << c.text << '"';
        }
    }
}

TEST(BalanceText, EveryShownTextReadsBack)
{
    for (int n = 0; n <= 100; ++n)
    {
        const float value = float(n) / 100.0f;
        const auto parsed = objectwave::parse(objectwave::text(value));
        ASSERT_TRUE(parsed.has_value()) << objectwave::text(value);
        EXPECT_FLOAT_EQ(*parsed, value);
    }
}

TEST(BalanceText, PiecesOfTheParser)
{
    struct LowerCase
    {
        const char* in;
        const char* out;
    };
    // Blanks and percent signs vanish except between two digits, where one space remains. That
    // space is what makes "3 5" fail in the parser instead of reading as 35.
    for (const auto& c : {LowerCase{"3 5", "3 5"}, LowerCase{"3 \t%5", "3 5"}, LowerCase{"A B", "ab"},
                          LowerCase{"35 %", "35"}, LowerCase{"35 / 65", "35/65"}, LowerCase{"% 7", "7"}})
        EXPECT_EQ(objectwave::detail::lower(c.in), c.out) << '"' << c.in << '"';

    struct PartCase
    {
        const char* in;
        std::optional<std::pair<double, int>> out;
    };
    const PartCase parts[] = {
        {"object35", std::pair{35.0, 1}}, {"35w", std::pair{35.0, 2}}, {"35.5", std::pair{35.5, 0}},
        {"wave0", std::pair{0.0, 2}},     {"o", std::nullopt},         {"35wave", std::pair{35.0, 2}},
        {"100.01", std::nullopt},
    };
    // The second member of the pair tells which layer was named: 0 for none, 1 for Object, 2 for
    // Wave. The 100 limit applies to each part before any pair is summed, hence no result for
    // 100.01.
    for (const auto& c : parts)
        EXPECT_EQ(objectwave::detail::part(c.in), c.out) << '"' << c.in << '"';
}

TEST(MasterText, ShowsSignedDecibelsWithOneDecimal)
{
    struct Case
    {
        float dB;
        const char* text;
    };
    // Rounding comes before the choice of sign, so -0.04 shows as a plain 0.0 and not as -0.0.
    // Finite values are clamped to 12 either way, but infinity falls back to 0 dB here, unlike in
    // the balance text.
    const Case cases[] = {
        {2.46f, "+2.5 dB"},    {-0.04f, "0.0 dB"}, {0.04f, "0.0 dB"},
        {20.0f, "+12.0 dB"},   {-3.0f, "-3.0 dB"}, {notANumber, "0.0 dB"},
        {-infinity, "0.0 dB"}, {-0.0f, "0.0 dB"},  {-12.5f, "-12.0 dB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(session::masterText(c.dB), c.text) << c.dB;
}

TEST(MasterText, ReadsTheLeadingNumber)
{
    struct Case
    {
        const char* text;
        float dB;
    };
    // Looser than the balance parser: "5.", ".5" and exponents are read, and a broken exponent is
    // dropped, so "1e" is 1. Leading spaces are skipped but a tab is not. A number too large for a
    // float, such as 1e39, gives 0 and not the 12 dB limit.
    const Case cases[] = {
        {" +3.5 dB", 3.5f}, {"-20", -12.0f}, {"1e1", 10.0f}, {"1e", 1.0f},      {"1e+1 dB", 10.0f},
        {"2.5e-1", 0.25f},  {"- 3", 0.0f},   {"abc", 0.0f},  {"", 0.0f},        {"1e39", 0.0f},
        {"5.", 5.0f},       {".5", 0.5f},    {"\t3", 0.0f},  {"-0.0 dB", 0.0f}, {"+12.0 dB", 12.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(session::masterFromText(c.text), c.dB) << '"' << c.text << '"';
}

TEST(MasterText, EveryShownTextReadsBack)
{
    // Counting in whole tenths visits each of the 241 texts the format can show without adding up
    // float error.
    for (int tenth = -120; tenth <= 120; ++tenth)
    {
        const float dB = float(tenth) / 10.0f;
        EXPECT_NEAR(session::masterFromText(session::masterText(dB)), dB, 1e-5f) << session::masterText(dB);
    }
}

TEST(FiniteRange, NothingNonFiniteGetsThrough)
{
    struct Case
    {
        const char* what;
        juce::NormalisableRange<float> range;
        float fallback;
        bool round;
        float proportion, fromProportion; // convertFrom0to1
        float value, snapped;             // snapToLegalValue
        float plain, toProportion;        // convertTo0to1
    };
    // With rounding on, values go to multiples of the interval counted from zero and are clamped
    // afterwards: in 1 to 10 by 2, 0.2 rounds to 0 and is lifted to 1, while 11.2 rounds to 12 and
    // is cut to 10. With rounding off, snapping counts from the start, so 4.9 becomes 1 + 2·2 = 5,
    // and a proportion is not snapped at all: 0.5 gives 5.5. A non-finite input stands for the
    // fallback in all three conversions: 30 in 0 to 100 gives the proportion 0.3.
    const Case cases[] = {
        {"NaN proportion gives the fallback",
         {0, 100, 1},
         30,
         false,
         notANumber,
         30,
         notANumber,
         30,
         notANumber,
         0.3f},
        {"rounded fallback", {-12, 12, 0.1f}, 0, true, notANumber, 0, infinity, 0, -infinity, 0.5f},
        {"rounding counts from zero", {1, 10, 2}, 3, true, 0.5f, 6, 4.9f, 4, 4, 1.0f / 3.0f},
        {"snapping counts from the start", {1, 10, 2}, 3, false, 0.5f, 5.5f, 4.9f, 5, 5, 4.0f / 9.0f},
        {"rounded below the start", {1, 10, 2}, 3, true, 0.0f, 2, 0.2f, 1, -50, 0.0f},
        {"rounded above the end", {1, 10, 2}, 3, true, 1.0f, 10, 11.2f, 10, 50, 1.0f},
        {"halves round away from zero", {-12, 12, 0.1f}, 0, true, 0.5f, 0, -0.25f, -0.3f, 12, 1.0f},
    };
    for (const auto& c : cases)
    {
        const auto range = pomwick::control::finiteRange(c.range, c.fallback, c.round);
        EXPECT_EQ(range.start, c.range.start) << c.what;
        EXPECT_EQ(range.end, c.range.end) << c.what;
        EXPECT_EQ(range.interval, c.range.interval) << c.what;
        EXPECT_FLOAT_EQ(range.convertFrom0to1(c.proportion), c.fromProportion) << c.what;
        EXPECT_FLOAT_EQ(range.snapToLegalValue(c.value), c.snapped) << c.what;
        EXPECT_FLOAT_EQ(range.convertTo0to1(c.plain), c.toProportion) << c.what;
    }
}

TEST(FiniteRange, KeepsTheSkewOfTheRange)
{
    const juce::NormalisableRange<float> skewed(20.0f, 20000.0f, 0.0f, 0.3f);
    const auto range = pomwick::control::finiteRange(skewed, 1000.0f, false);
    for (const float p : {0.0f, 0.1f, 0.5f, 0.9f, 1.0f})
        EXPECT_FLOAT_EQ(range.convertFrom0to1(p), skewed.convertFrom0to1(p)) << p;
    for (const float v : {20.0f, 440.0f, 5000.0f})
        EXPECT_FLOAT_EQ(range.convertTo0to1(v), skewed.convertTo0to1(v)) << v;
    // Matching conversions alone would not show that the public skew field was carried over, so it
    // is compared as well.
    EXPECT_EQ(range.skew, 0.3f);
}
} // namespace
