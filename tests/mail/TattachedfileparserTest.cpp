/*
 * Checks how GetDispositionFileName takes a file name out of Content-Disposition values, in the
 * plain, the extended (charset''escaped text) and the numbered form. One parameterized test runs
 * the table of single cases; a separate one bounds the length of the result for a text with very
 * many segments.
 */
#include "mail/Tattachedfileparser.h"

#include "base/Utf.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {
struct TNameCase
{
    const char* name;
    // The values of one header; a folded header arrives as several entries.
    std::vector<std::u16string> values;
    std::u16string expected;
};

// An empty result means that no name was found. In continuations_decoded_together the three bytes
// E5 A0 B1 of one character are split over two segments, so the segments must be joined before the
// charset is applied. Numbering starts at 0 and a gap ends it: with segments 0 and 2 only "a" is
// left.
const TNameCase kNameCases[] = {
    {"quoted_plain", {u"attachment; filename=\"report.pdf\""}, u"report.pdf"},
    {"unquoted_plain_cut_at_semicolon", {u"attachment; filename=a.txt; size=3"}, u"a.txt"},
    {"extended_utf8", {u"attachment; filename*=UTF-8''%E5%A0%B1%E5%91%8A.pdf"}, u"報告.pdf"},
    {"plain_wins_over_extended", {u"attachment; filename*=UTF-8''x.txt; filename=\"y.txt\""}, u"y.txt"},
    {"continuations_decoded_together", {u"attachment; filename*0*=UTF-8''%E5%A0; filename*1*=%B1.pdf"}, u"報.pdf"},
    {"continuations_mixed_forms", {u"attachment; filename*0=\"part\"; filename*1*=two.txt"}, u"parttwo.txt"},
    {"continuation_without_zero", {u"attachment; filename*1=late.txt"}, u""},
    {"continuation_with_gap_stops", {u"attachment; filename*0=a; filename*2=c"}, u"a"},
    {"folded_into_two_values", {u"attachment;", u"filename=\"folded.txt\""}, u"folded.txt"},
    {"semicolon_inside_quotes_cuts", {u"attachment; filename=\"a;b.txt\""}, u"a"},
    {"unknown_charset_widens_bytes", {u"attachment; filename*=x-none''%41%E9"}, u"A\u00e9"},
    {"plus_stays", {u"attachment; filename*=UTF-8''a+b.txt"}, u"a+b.txt"},
    {"quoted_plain_with_two_apostrophes_is_decoded", {u"attachment; filename=\"utf-8''%E6%97%A5.txt\""}, u"日.txt"},
    {"malformed_escape_stays_literal", {u"attachment; filename*=UTF-8''50%_off%2.txt%"}, u"50%_off%2.txt%"},
    {"upper_case_parameter", {u"ATTACHMENT; FILENAME=\"Mixed.Case\""}, u"Mixed.Case"},
    {"no_file_name", {u"attachment"}, u""},
    {"leading_zero_is_no_segment_number", {u"attachment; filename*00=x"}, u""},
};

void PrintTo(const TNameCase& c, std::ostream* os)
{
    *os << c.name;
}

class DispositionFileName : public ::testing::TestWithParam<TNameCase>
{
};

TEST_P(DispositionFileName, ReadsTheName)
{
    EXPECT_EQ(GetDispositionFileName(GetParam().values), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Mail, DispositionFileName, ::testing::ValuesIn(kNameCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DispositionFileNameLimits, ManySegmentsWithoutSemicolonsStayBounded)
{
    // every segment value would run to the end of the text: the joined name must not grow past it
    std::u16string text = u"attachment;";
    // A value runs to the next semicolon, and here there is none. Segment 0 alone takes the rest
    // of about 329,000 characters; joining such a rest for all 20,000 segments would make over
    // three billion.
    for (int i = 0; i < 20000; ++i)
        text += u" filename*" + Utf8ToUtf16(std::to_string(i)) + u"=x";
    const std::u16string name = GetDispositionFileName({text});
    EXPECT_LE(name.size(), 2 * text.size());
    // Shows that segment 0 did run on past its "x", so the bound above was really put to the test.
    EXPECT_TRUE(name.starts_with(u"x filename*1=x"));
}
} // namespace
