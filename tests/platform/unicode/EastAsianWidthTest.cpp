/*
 * Feeds a table of code points to GetEastAsianWidth and compares the width class of each.
 */
#include "platform/unicode/EastAsianWidth.h"

#include <gtest/gtest.h>

namespace {
struct TWidthCase
{
    const char* name;
    char32_t code;
    TEastAsianWidth expected;
};

// Values that are no characters have a defined result too: the surrogate 0xD800 and 0x110000, one
// past the last code point 0x10FFFF, count as neutral instead of raising an error.
const TWidthCase kWidthCases[] = {
    {"ascii_letter", U'A', TEastAsianWidth::eawNarrow},
    {"control", U'\n', TEastAsianWidth::eawNeutral},
    {"halfwidth_katakana", U'\uFF76', TEastAsianWidth::eawHalfwidth},
    {"fullwidth_letter", U'\uFF21', TEastAsianWidth::eawFullwidth},
    {"hiragana", U'\u3042', TEastAsianWidth::eawWide},
    {"ideographic_space", U'\u3000', TEastAsianWidth::eawFullwidth},
    {"circled_digit", U'\u2460', TEastAsianWidth::eawAmbiguous},
    {"supplementary_ideograph", U'\U00020BB7', TEastAsianWidth::eawWide},
    {"lone_surrogate", char32_t(0xD800), TEastAsianWidth::eawNeutral},
    {"beyond_unicode", char32_t(0x110000), TEastAsianWidth::eawNeutral},
};

TEST(EastAsianWidth, ClassifiesCharacters)
{
    for (const TWidthCase& c : kWidthCases) {
        // Names the row in a failure message, which would otherwise show only the two classes.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetEastAsianWidth(c.code), c.expected);
    }
}
} // namespace
