/*
 * Parses typed text into a number in real units. The text is trimmed, a custom prefix is dropped,
 * the number is read, and whatever follows must match the unit. Only the kHz suffix alters the
 * number that was read.
 */
#include "ovk/ui/kernel/ReadoutValue.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace ovk::ui::kernel
{
namespace
{
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string trim(const std::string& text)
{
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && isBlank(text[first]))
        ++first;
    while (last > first && isBlank(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

// strtod in the C locale whatever the process's locale: the decimal separator is always a point.
double readNumber(const char* text, char** end)
{
    // Created once on first use and kept for the life of the process, so later calls don't pay for
    // it.
    static const locale_t cLocale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return ::strtod_l(text, end, cLocale);
}

bool restIsUnit(const std::string& rest, const FormatSpec& spec, double& value)
{
    switch (spec.unit)
    {
    case UnitKind::frequency:
        if (rest == "Hz")
            return true;
        if (rest == "kHz")
        {
            value *= 1000.0;
            // Scaling can overflow a finite number: 1e306 kHz becomes infinite and is refused,
            // while 1.5 kHz gives 1500.
            return std::isfinite(value);
        }
        return false;
    case UnitKind::decibels:
        return rest == "dB";
    case UnitKind::percent:
        return rest == "%";
    case UnitKind::ratio:
        return rest == ":1";
    case UnitKind::milliseconds:
        return rest == "ms";
    case UnitKind::customAffix:
        // An affix set as a prefix isn't accepted after the number.
        return !spec.affixIsPrefix && rest == trim(spec.affix);
    default:
        return false;
    }
}
} // namespace

std::optional<double> parseEntryValue(const std::string& text, const FormatSpec& spec)
{
    std::string trimmed = trim(text);
    // The prefix is optional: with prefix "x", both "x 12" and "12" give 12.
    if (spec.unit == UnitKind::customAffix && spec.affixIsPrefix && !spec.affix.empty() &&
        trimmed.compare(0, spec.affix.size(), spec.affix) == 0)
        trimmed = trim(trimmed.substr(spec.affix.size()));

    const char* start = trimmed.c_str();
    char* end = nullptr;
    double value = readNumber(start, &end);
    // strtod leaves end at start when it finds no number, and it also accepts "inf" and "nan",
    // hence the finite check.
    if (end == start || !std::isfinite(value))
        return std::nullopt;

    // Everything after the number, embedded zero bytes included, must be blank or the unit.
    const std::string rest = trim(trimmed.substr(static_cast<std::size_t>(end - start)));
    // A bare number is accepted whatever the unit, so "440" under frequency means 440 Hz.
    if (rest.empty())
        return value;
    if (!restIsUnit(rest, spec, value))
        return std::nullopt;
    return value;
}
} // namespace ovk::ui::kernel
