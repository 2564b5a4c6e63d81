#pragma once

namespace ovk::json
{
// Follows the runs of digits through a text, one character at a time, telling those of an exponent
// (after an 'e' or 'E' that follows a digit or a point, and the exponent's sign) and those after a
// point from the whole digits JUCE's reader gathers in an integer.
class DigitRuns
{
public:
    static constexpr bool isDigit(char32_t c) { return c >= '0' && c <= '9'; }

    void take(char32_t c)
    {
        if (isDigit(c))
            ++run;
        else
        {
            run = 0;
            const bool mark = (c == 'e' || c == 'E') && (isDigit(previous) || previous == '.');
            const bool sign = (c == '+' || c == '-') && exponent && (previous == 'e' || previous == 'E');
            exponent = mark || sign;
            afterPoint = c == '.';
        }
        previous = c;
    }

    // Starts again, as at the beginning of a text.
    void reset() { *this = {}; }

    int length() const { return run; }
    bool inExponent() const { return exponent; }
    bool afterAPoint() const { return afterPoint; }

private:
    int run = 0;
    bool exponent = false;
    bool afterPoint = false;
    char32_t previous = 0;
};
} // namespace ovk::json
