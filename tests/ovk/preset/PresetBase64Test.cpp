/*
 * Checks a strict Base64 pair: the encoder writes the padded standard form, and the decoder takes
 * only that form, within a byte limit, and otherwise returns an empty optional.
 */
#include "ovk/preset/PresetBase64.h"

#include <gtest/gtest.h>

using namespace ovk::preset;

namespace
{
// Copies each char bit for bit, so "\xfb" becomes the byte 0xFB even where char is signed.
std::vector<std::byte> bytesOf(std::string_view s)
{
    std::vector<std::byte> b;
    for (const char c : s)
        b.push_back(static_cast<std::byte>(c));
    return b;
}
} // namespace

TEST(PresetBase64, EncodesStandardAlphabetWithPadding)
{
    EXPECT_EQ(encodeBase64(bytesOf("")), "");
    EXPECT_EQ(encodeBase64(bytesOf("f")), "Zg==");
    EXPECT_EQ(encodeBase64(bytesOf("fo")), "Zm8=");
    EXPECT_EQ(encodeBase64(bytesOf("foo")), "Zm9v");
    // FB FF BF splits into the six-bit groups 62, 63, 62, 63, which reaches both "+" and "/".
    EXPECT_EQ(encodeBase64(bytesOf("\xfb\xff\xbf")), "+/+/");
}

TEST(PresetBase64, RoundTripsEveryLength)
{
    std::vector<std::byte> data;
    for (int n = 0; n < 40; ++n)
    {
        // The byte is added before encoding, so lengths 1 to 40 are covered. Empty data is left
        // out because the decoder refuses empty text. Values wrap at 256: n = 7 gives 270, stored
        // as 14.
        data.push_back(static_cast<std::byte>(n * 37 + 11));
        const auto decoded = decodeBase64(encodeBase64(data), 1000);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(*decoded, data);
    }
}

TEST(PresetBase64, RefusesMalformedText)
{
    struct Case
    {
        const char* text;
        bool accepted;
    };
    // Stray bits are those the padding leaves unused. "Q" is 010000, whose low four bits are zero,
    // but "R" is 010001, so "QR==" is refused; otherwise two texts would decode to the same byte.
    for (const auto& c : std::vector<Case>{
             {"QQ==", true},  // one byte, no stray bits
             {"QR==", false}, // stray bits before two "="
             {"QUE=", true},
             {"QUF=", false}, // stray bits before one "="
             {"QQ=", false},  // not a multiple of 4
             {"Q=Q=", false}, // "=" between data characters
             {"QQ=A", false},
             {"QUJD\nQUJD", false},
             {"QUJ D", false},
             {"====", false},
             {"", false},
             {"QUJ\xC3", false},
         })
        EXPECT_EQ(decodeBase64(c.text, 100).has_value(), c.accepted) << c.text;
}

TEST(PresetBase64, DecodedSizeLimit)
{
    const std::vector<std::byte> six(6, std::byte{1});
    const auto text = encodeBase64(six);
    // The limit applies to the decoded bytes and is inclusive: six bytes pass at 6 and fail at 5.
    EXPECT_TRUE(decodeBase64(text, 6).has_value());
    EXPECT_FALSE(decodeBase64(text, 5).has_value());
    // Seven bytes encode to 12 characters, two of them padding, and must still be refused at 6.
    EXPECT_FALSE(decodeBase64(encodeBase64(std::vector<std::byte>(7, std::byte{1})), 6).has_value());
}
