/*
 * Runs a table of entry texts through parseEntryValue, each with a FormatSpec and the number it
 * must give, or no value where the text must be refused. Small builders make the specs, and a
 * guard object holds the process in a German locale while the table runs, so "1.5" must parse and
 * "1,5" must fail whatever the C locale says. The guard has to be in force before the first parse,
 * so the test asserts that and stops otherwise.
 */
#include "ovk/ui/kernel/ReadoutValue.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

using namespace ovk::ui::kernel;

namespace
{
FormatSpec unit(UnitKind kind)
{
    FormatSpec spec;
    spec.unit = kind;
    return spec;
}

FormatSpec affix(const char* text, bool prefix)
{
    auto spec = unit(UnitKind::customAffix);
    spec.affix = text;
    spec.affixIsPrefix = prefix;
    return spec;
}

struct EntryCase
{
    std::string text;
    FormatSpec spec;
    std::optional<double> expected;
};

// German number formatting (a decimal comma) for the whole process, compiled into a private folder
// when the machine has none installed.
class CommaLocale
{
public:
    CommaLocale()
    {
        if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
        {
            const auto folder = std::filesystem::temp_directory_path() / "pomwick-locales";
            std::filesystem::create_directories(folder);
            const auto makeLocale =
                "localedef -i de_DE -f UTF-8 '" + (folder / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
            // The exit status is not used: whether the locale could be built shows in active(),
            // which the test asserts.
            [[maybe_unused]] const int ignored = std::system(makeLocale.c_str());
            ::setenv("LOCPATH", folder.c_str(), 1);
            // glibc looks in LOCPATH when it loads a locale, so the variable has to be set before
            // this second attempt.
            std::setlocale(LC_ALL, "de_DE.UTF-8");
        }
    }
    ~CommaLocale() { std::setlocale(LC_ALL, "C"); }

    static bool active() { return std::string(std::localeconv()->decimal_point) == ","; }
};
} // namespace

TEST(ParseEntryValue, ReadsNumbersAndExactUnits)
{
    const CommaLocale locale;
    ASSERT_TRUE(CommaLocale::active()) << "no locale with a decimal comma";
    EXPECT_EQ(std::strtod("1,5", nullptr), 1.5); // the locale is really in force
    const auto hz = unit(UnitKind::frequency);
    const auto db = unit(UnitKind::decibels);
    // Units match letter for letter: "2.5kHz" gives 2.5 × 1000 = 2500, "2.5 khz" nothing. "1e308
    // kHz" fits a double until it is scaled, then overflows and must be refused. "0x1p-2" is
    // hexadecimal, 1 × 2^-2 = 0.25. The last text states its length, 4, so that the zero byte
    // stays inside it.
    const EntryCase cases[] = {
        {" \t440 Hz\r\n", hz, 440.0},
        {"2.5kHz", hz, 2500.0},
        {"2.5 khz", hz, std::nullopt},
        {"3 MHz", hz, std::nullopt},
        {"1e308 kHz", hz, std::nullopt},
        {"-6 dB", db, -6.0},
        {"-6dB", db, -6.0},
        {"-6 DB", db, std::nullopt},
        {"50 %", unit(UnitKind::percent), 50.0},
        {"0.5", unit(UnitKind::percent), 0.5},
        {"4:1", unit(UnitKind::ratio), 4.0},
        {"4 : 1", unit(UnitKind::ratio), std::nullopt},
        {"12ms", unit(UnitKind::milliseconds), 12.0},
        {"12 s", unit(UnitKind::milliseconds), std::nullopt},
        {"3x", affix("x", false), 3.0},
        {"3 x", affix("x", false), 3.0},
        {"x3", affix("x", true), 3.0},
        {"x 3", affix("x", true), 3.0},
        {"3x", affix("x", true), std::nullopt},
        {"3", affix("x", true), 3.0},
        {"7 Hz", unit(UnitKind::none), std::nullopt},
        {"", hz, std::nullopt},
        {" \t ", hz, std::nullopt},
        {"abc", hz, std::nullopt},
        {"inf", hz, std::nullopt},
        {"-infinity", hz, std::nullopt},
        {"nan", hz, std::nullopt},
        {"1e999", hz, std::nullopt},
        {"1e3", hz, 1000.0},
        {"0x10", hz, 16.0},
        {"0x1p-2", unit(UnitKind::none), 0.25},
        {"1,5", unit(UnitKind::none), std::nullopt},
        {"1.5", unit(UnitKind::none), 1.5},
        {std::string("3\0Hz", 4), hz, std::nullopt},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseEntryValue(c.text, c.spec), c.expected);
    }
    // A bare number needs no unit: each kind listed here takes "440" unscaled.
    for (const auto kind : {UnitKind::none, UnitKind::frequency, UnitKind::decibels, UnitKind::percent,
                            UnitKind::ratio, UnitKind::milliseconds, UnitKind::customAffix})
        EXPECT_EQ(parseEntryValue("440", unit(kind)), 440.0);
}
