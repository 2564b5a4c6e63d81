/*
 * Converts two parameter values to display text and back. The balance side formats a 0..1 share as
 * whole percentages; its parser first normalises the text, then reads one amount or two around a
 * slash, and gives nothing for text it can't read. The master side formats decibels with one
 * decimal; its parser takes the leading number, ignores what follows and falls back to 0. Neither
 * side depends on the process locale, so a decimal point reads and writes the same everywhere.
 */
#include "pomwick/model/ValueTexts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iomanip>
#include <locale>
#include <sstream>

namespace pomwick::objectwave
{
namespace
{
// Character classes of the C locale, whatever locale the process runs in.
bool isDigit(char c) noexcept
{
    return c >= '0' && c <= '9';
}

bool isSpace(char c) noexcept
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

char lowerCase(char c) noexcept
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool dropped(char c) noexcept
{
    return c == '%' || isSpace(c);
}

struct LabelText
{
    std::string_view text;
    int label;
};

// Longest first, so that "object" is not read as the label "o" followed by "bject".
constexpr LabelText labels[] = {
    {"object", detail::object}, {"wave", detail::wave}, {"o", detail::object}, {"w", detail::wave}};

// Removes a matching label from the caller's view, at one end per call. With no match the view
// stays untouched, so the other end can still be tried.
int takeLabel(std::string_view& text, bool inFront) noexcept
{
    for (const auto& l : labels)
    {
        if (inFront ? text.starts_with(l.text) : text.ends_with(l.text))
        {
            if (inFront)
                text.remove_prefix(l.text.size());
            else
                text.remove_suffix(l.text.size());
            return l.label;
        }
    }
    return detail::none;
}

// Accepts plain decimals from 0 to 100 with a digit at both ends, so "5." and ".5" are refused.
std::optional<double> amount(std::string_view digits)
{
    if (digits.empty() || digits.front() == '.' || digits.back() == '.')
        return std::nullopt;
    if (std::count(digits.begin(), digits.end(), '.') > 1)
        return std::nullopt;
    // Keeps out signs, the space that survives between digits, and words such as "inf" and "nan",
    // which from_chars would accept.
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return isDigit(c) || c == '.'; }))
        return std::nullopt;
    double value = 0.0;
    const auto* end = digits.data() + digits.size();
    const auto [ptr, error] = std::from_chars(digits.data(), end, value, std::chars_format::fixed);
    if (error != std::errc{} || ptr != end || !std::isfinite(value) || value < 0.0 || value > 100.0)
        return std::nullopt;
    return value;
}
} // namespace

namespace detail
{
std::string lower(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();)
    {
        if (!dropped(text[i]))
        {
            out += lowerCase(text[i++]);
            continue;
        }
        // Looks past the whole run of dropped characters, since only the digits on both sides
        // decide whether a space stays: "35 %" becomes "35", but "3%5" becomes "3 5", which later
        // fails as an amount.
        auto next = i;
        while (next < text.size() && dropped(text[next]))
            ++next;
        // Keeps "3 5" from reading as 35.
        if (!out.empty() && isDigit(out.back()) && next < text.size() && isDigit(text[next]))
            out += ' ';
        i = next;
    }
    return out;
}

std::optional<std::pair<double, int>> part(std::string_view text)
{
    // A label in front wins; only without one is a label behind the amount looked for.
    int label = takeLabel(text, true);
    if (label == none)
        label = takeLabel(text, false);

    // Whatever the single label removal leaves must be a pure number: "o35w" loses its "o", and
    // "35w" is then refused.
    const auto value = amount(text);
    if (!value)
        return std::nullopt;
    return std::pair{*value, label};
}
} // namespace detail

std::string text(float value)
{
    // NaN needs its own test, because it fails both comparisons and would otherwise reach the
    // integer cast.
    if (std::isnan(value) || value < 0.0f)
        value = 0.0f;
    else if (value > 1.0f)
        value = 1.0f;
    // Rounds halves up and derives Wave from the rounded Object, so the two always total 100:
    // 0.125 gives 12.5, shown as 13 and 87. Parsing that text returns 0.13, not 0.125.
    const auto object = static_cast<int>(std::floor(static_cast<double>(value) * 100.0 + 0.5));
    return std::to_string(object) + " Object / " + std::to_string(100 - object) + " Wave";
}

std::optional<float> parse(std::string_view input)
{
    using detail::object;
    using detail::wave;
    const auto text = detail::lower(input);
    if (text.empty())
        return std::nullopt;

    const auto toBalance = [](double objectAmount)
    { return static_cast<float>(std::clamp(objectAmount, 0.0, 100.0) / 100.0); };

    const auto slash = text.find('/');
    if (slash == std::string::npos)
    {
        const auto whole = detail::part(text);
        if (!whole)
            return std::nullopt;
        // A lone amount without a label counts as Object. "65 wave" is turned round to 100 - 65 =
        // 35, a balance of 0.35.
        return toBalance(whole->second == wave ? 100.0 - whole->first : whole->first);
    }
    if (text.find('/', slash + 1) != std::string::npos)
        return std::nullopt;
    auto left = detail::part(std::string_view(text).substr(0, slash));
    auto right = detail::part(std::string_view(text).substr(slash + 1));
    if (!left || !right)
        return std::nullopt;

    // The labels decide which side is the Object amount; an unlabelled side takes the other label.
    if (left->second != detail::none && left->second == right->second)
        return std::nullopt;
    // One label is enough to settle both sides: "65w/35" and "65/35o" both make the right side the
    // Object amount, while "65/35" falls back to Object first.
    const bool leftIsObject = left->second == object || right->second == wave ||
                              (left->second == detail::none && right->second == detail::none);
    const double objectAmount = leftIsObject ? left->first : right->first;
    const double waveAmount = leftIsObject ? right->first : left->first;
    // The tolerance lets rounded pairs through: "33.3/66.6" sums to 99.9 and gives 0.333, while
    // "35/64" sums to 99 and is refused.
    if (std::abs(objectAmount + waveAmount - 100.0) > 0.5)
        return std::nullopt;
    return toBalance(objectAmount);
}
} // namespace pomwick::objectwave

namespace pomwick::session
{
std::string masterText(float dB)
{
    // Infinities become 0 here, before the clamp could turn them into 12 or -12.
    if (!std::isfinite(dB) || dB == 0.0f)
        dB = 0.0f;
    dB = std::clamp(dB, -12.0f, 12.0f);
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    stream << std::fixed << std::setprecision(1) << dB;
    const auto number = stream.str();
    // Small values can round to zero and keep their sign, as -0.04 does with "-0.0"; both forms
    // are shown unsigned.
    if (number == "-0.0" || number == "0.0")
        return "0.0 dB";
    if (number.front() == '-')
        return number + " dB";
    return "+" + number + " dB";
}

float masterFromText(std::string_view text)
{
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    // The sign is read by hand because from_chars does not accept a leading plus.
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    const auto start = i;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    if (i < text.size() && text[i] == '.')
    {
        ++i;
        while (i < text.size() && isDigit(text[i]))
            ++i;
    }
    // The exponent counts only with a digit of its own: "1e" reads as 1.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E'))
    {
        auto j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        if (j < text.size() && isDigit(text[j]))
        {
            while (j < text.size() && isDigit(text[j]))
                ++j;
            i = j;
        }
    }
    double value = 0.0;
    const auto* first = text.data() + start;
    const auto* last = text.data() + i;
    const auto [ptr, error] = std::from_chars(first, last, value);
    // An empty range means no number was found. A failed conversion, such as an exponent too large
    // for a double, also gives 0, whereas "20" converts and is clamped to 12.
    if (first == last || error != std::errc{} || ptr != last)
        return 0.0f;
    const auto single = static_cast<float>(negative ? -value : value);
    if (!std::isfinite(value) || !std::isfinite(single))
        return 0.0f;
    return std::clamp(single, -12.0f, 12.0f);
}
} // namespace pomwick::session
