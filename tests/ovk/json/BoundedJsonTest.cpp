/*
 * Runs a table of JSON texts through a guarded parser and compares its verdict with the expected
 * one. Three limits are pinned from both sides: 32 levels of nesting, 18 whole digits in a number
 * and 9 digits in an exponent. Other rows cover minus signs, escapes, zero bytes and broken UTF-8.
 * A last test checks that a refusal does not touch the caller's result.
 */
#include "ovk/json/BoundedJson.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using ovk::json::BoundedJson;

// One row: a label for failure messages, the input and the expected verdict.
struct Text
{
    const char* what;
    // A std::string with an explicit length can carry a zero byte. In "a zero byte" the length 10
    // keeps the zero at index 8 and the space after it, where a plain C string would end early and
    // look valid.
    std::string bytes;
    bool accepted;
};

// The reader refuses what JUCE's own reader would take into undefined behaviour (stack exhaustion,
// integer overflow, reads past the end) and nothing a real file may hold.
const Text texts[] = {
    {"a plain document", R"({"name": "Receipt", "level": -6.5, "steps": [1, 2, 3]})", true},
    {"thirty-two levels", std::string(32, '[') + std::string(32, ']'), true},
    {"thirty-three levels", std::string(33, '[') + std::string(33, ']'), false},
    {"brackets inside a string", R"({"a": ")" + std::string(100, '[') + R"("})", true},
    {"brackets inside a single-quoted string", "['" + std::string(100, '[') + "']", true},
    {"eighteen whole digits", R"({"n": 123456789012345678})", true},
    {"nineteen whole digits", R"({"n": 1234567890123456789})", false},
    {"nineteen whole digits in a string", R"({"n": "1234567890123456789"})", false},
    {"many digits after the point", R"({"n": 0.12345678901234567890123456789})", true},
    {"a nine-digit exponent", R"({"n": 1e999999999})", true},
    {"a ten-digit exponent", R"({"n": 1e4444444444})", false},
    {"a ten-digit negative exponent", R"({"n": 2.5E-4444444444})", false},
    {"a ten-digit exponent after a point", R"({"n": 1.e+4444444444})", false},
    {"a minus before a control character",
     "{\"n\": -\x15"
     "748364300364300231}",
     false},
    {"a minus before a letter", R"({"n": -x})", false},
    {"a minus, spaces and digits", "{\"n\": - \t7, \"m\": -0.5e-3}", true},
    {"minus signs in strings", R"({"-": "-x", "a": '- ', "b": "\\\"-"})", true},
    {"a word with an e and digits", R"({"take": "sample1234567890"})", true},
    {"a ten-digit exponent in a repeated member's string", R"({"a": [1], "a": ["1e3002147483"]})", false},
    {"a ten-digit exponent written with escapes in an array", R"({"a": ["1\u0065+\u00330021474\u00383"]})",
     false},
    {"a ten-digit exponent written with escapes in a member's string",
     R"({"a": "1\u0065+\u00330021474\u00383"})", true},
    {"an escaped backslash before an e and digits", R"({"a": "1\\e3002147483"})", true},
    {"a nine-digit exponent in a string", R"({"a": "1e300214748"})", true},
    {"a zero byte", std::string("{\"a\": 1}\0 ", 10), false},
    {"a broken UTF-8 sequence", "{\"a\": \"\xE2\x82\"}", false},
    {"UTF-8 text", "{\"a\": \"caf\xC3\xA9\"}", true},
};

// Quoting does not lift the limits in general: nineteen digits are refused inside a string too,
// while the ten digits of "sample1234567890" pass. For exponents the place matters: the same
// escaped text is refused in an array but accepted as a member's value.
TEST(BoundedJson, RefusesWhatWouldOverrunTheReaderAndNothingElse)
{
    for (const auto& text : texts)
    {
        // A fresh value for each row, so a result left from the row before cannot satisfy the
        // check below.
        juce::var result;
        EXPECT_EQ(BoundedJson::parse(text.bytes.data(), text.bytes.size(), result), text.accepted)
            << text.what;
        if (text.accepted)
        {
            EXPECT_FALSE(result.isVoid()) << text.what;
        }
    }
}

TEST(BoundedJson, ARefusedTextLeavesTheResultAlone)
{
    // Starts from 42 because an empty value could not be told apart from one that the parser had
    // cleared.
    juce::var result{42};
    // The exponent has ten digits, one more than is accepted.
    EXPECT_FALSE(BoundedJson::parse(juce::String{"{\"n\": 1e4444444444}"}, result));
    EXPECT_EQ(static_cast<int>(result), 42);
}
} // namespace
