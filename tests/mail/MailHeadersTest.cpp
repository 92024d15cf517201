/*
 * Feeds raw header lines to ParseHeaders and single values to the Content-Type and
 * transfer-encoding readers, then compares the answers with fixed texts and numbers. ParseHeaders
 * yields a map from the upper-cased name with its colon to a vector of values, so a lookup reads
 * "SUBJECT:" and not "Subject". The two tests on decoding failures swap static state, the warning
 * sink and the NKF switch with its loader, and undo that at their end so that later tests start
 * without the fake library. The table-driven tests put the row's name in a trace, which tells the
 * rows apart when one fails.
 */
#include "MailTestSupport.h"

#include "mail/MailHeaders.h"

#include <gtest/gtest.h>

namespace {
using TValues = std::vector<std::u16string>;

TEST(ParseHeaders, GroupsFoldedAndRepeatedHeaders)
{
    const std::vector<std::string> lines = {
        "Subject: Hello",        " World",           "\tagain",
        "To: a@example.jp,",     " b@example.jp",    "to: c@example.jp",
        "Subject : spaced name", "no colon here",    "X-Nul: before\0after",
        "Received: from a",      "Received: from b",
    };
    std::vector<std::string> withNul = lines;
    // The literal in the list above becomes a std::string through a char pointer and so ends at
    // its zero byte. Entry 8 is rebuilt with its length, 7 + 6 + 1 + 5 = 19 bytes, to bring the
    // zero byte and the text after it to the parser.
    withNul[8] = std::string("X-Nul: before\0after", 19);
    const THeaderMap headers = ParseHeaders(withNul);

    // SUBJECT: is joined into a single value, without the folding blanks: "Hello" + "World" +
    // "again". Other names keep one entry for each line, folded or repeated, as TO: shows.
    EXPECT_EQ(headers.at(u"SUBJECT:"), TValues{u"HelloWorldagain"});
    EXPECT_EQ(headers.at(u"TO:"), (TValues{u"a@example.jp,", u"b@example.jp", u"c@example.jp"}));
    // The blank before the colon stays in the key, so this line does not join the SUBJECT: value.
    EXPECT_EQ(headers.at(u"SUBJECT :"), TValues{u"spaced name"});
    // A line without a colon is kept whole under the empty key instead of being dropped.
    EXPECT_EQ(headers.at(u""), TValues{u"no colon here"});
    EXPECT_EQ(headers.at(u"X-NUL:"), TValues{u"before"});
    EXPECT_EQ(headers.at(u"RECEIVED:"), (TValues{u"from a", u"from b"}));
    EXPECT_FALSE(headers.contains(u"CONTENT-TYPE:"));
}

TEST(ParseHeaders, ContinuationBeforeTheFirstHeaderHasTheEmptyKey)
{
    const THeaderMap headers = ParseHeaders(std::vector<std::string>{" stray", "From: x"});
    EXPECT_EQ(headers.at(u""), TValues{u"stray"});
    EXPECT_EQ(headers.at(u"FROM:"), TValues{u"x"});
}

TEST(ParseHeaders, FoldedLinesFollowTheirHeaderWhereverItsNameSorts)
{
    // The names arrive out of alphabetical order on purpose. A parser that hung a folded line on
    // the last key of the sorted map would put " a2" under X-LATER: instead of A-EARLY:. The
    // second X-Later adds to the first one's values in order of arrival.
    const THeaderMap headers = ParseHeaders(std::vector<std::string>{"X-Later: x", " x2", "A-Early: a", " a2",
                                                                     "M-Middle: m", "\tm2", "X-Later: x3", " x4"});
    EXPECT_EQ(headers.at(u"A-EARLY:"), (TValues{u"a", u"a2"}));
    EXPECT_EQ(headers.at(u"M-MIDDLE:"), (TValues{u"m", u"m2"}));
    EXPECT_EQ(headers.at(u"X-LATER:"), (TValues{u"x", u"x2", u"x3", u"x4"}));
}

TEST(ParseHeaders, NamesAreReadInShiftJisAndUpperCased)
{
    // The bytes 95 5C are one Shift_JIS character whose second byte equals an ASCII backslash. 82
    // 81 and 82 82 are the full-width letters a and b, which are upper-cased too. FF starts no
    // character and becomes U+FFFD.
    const THeaderMap headers = ParseHeaders(std::vector<std::string>{"x-Mixed_Case~1: a", "X-\x95\x5c: b", "X\x01y: c",
                                                                     "x-\x82\x81\x82\x82: d", "X-\xFF: e"});
    EXPECT_EQ(headers.at(u"X-MIXED_CASE~1:"), TValues{u"a"});
    EXPECT_EQ(headers.at(u"X-表:"), TValues{u"b"});
    EXPECT_EQ(headers.at(u"X\u0001Y:"), TValues{u"c"});
    EXPECT_EQ(headers.at(u"X-ＡＢ:"), TValues{u"d"});
    EXPECT_EQ(headers.at(u"X-\uFFFD:"), TValues{u"e"});
    // Five lines give five keys: no name was lost or merged with another.
    EXPECT_EQ(headers.size(), 5u);
}

TEST(ParseHeaders, RepeatedSubjectLosesTheByteAfterItsColon)
{
    // Of " two" the first byte goes and "two" is appended to "one" with nothing between them. The
    // last line has no byte after its colon to drop and must add nothing.
    const THeaderMap headers = ParseHeaders(std::vector<std::string>{"Subject: one", "Subject: two", "Subject:"});
    EXPECT_EQ(headers.at(u"SUBJECT:"), TValues{u"onetwo"});
}

TEST(ParseHeaders, DecodesRawTextInTheBlocksCharset)
{
    // The charset of the Content-Type line applies to the raw bytes of the block's other headers.
    // Both characters of X-Shop end in byte 5C, so reading the value byte by byte would break
    // them.
    const THeaderMap headers = ParseHeaders(std::vector<std::string>{"Content-Type: text/plain; charset=Shift_JIS",
                                                                     "X-Shop: \x95\x5c\x83\x5c", "Subject: \x95\x5c"});
    EXPECT_EQ(headers.at(u"X-SHOP:"), TValues{u"表ソ"});
    EXPECT_EQ(headers.at(u"SUBJECT:"), TValues{u"表"});
}

TEST(ParseHeaders, DecodingFailureWarnsAndKeepsTheHeadersBeforeIt)
{
    MailTest::TRecordingWarnings warnings;
    MailTest::TFakeNkfSwitch nkf;
    nkf.log.failOn = "boom";
    nkf.log.tagText = false;
    nkf.log.mimeResult = u"decoded";
    // Must follow the construction of nkf, which installs the fake loader. The fake keeps a
    // reference to nkf.log, so its settings count at the moment of each call.
    ASSERT_TRUE(TCharNkfConv::SetUseNkf(true));
    // UTF-8 is a code page the fake supports, so values go to its DecodeMime, which raises on
    // "boom". The map's order is A-FIRST:, CONTENT-TYPE:, SUBJECT:, X-LATER:, whatever the order
    // of the lines.
    const THeaderMap headers = ParseHeaders(std::vector<std::string>{"Content-Type: text/plain; charset=UTF-8",
                                                                     "A-First: x", "Subject: boom", "X-Later: z"});
    // Has to stop the test on failure, because the next line indexes the first message.
    ASSERT_EQ(warnings.Messages().size(), 1u);
    EXPECT_EQ(warnings.Messages()[0], u"memory allocation erorr.(get_buffer_pointer)");
    // keys are decoded in their order: those before SUBJECT: are finished
    EXPECT_EQ(headers.at(u"A-FIRST:"), TValues{u"decoded"});
    EXPECT_TRUE(headers.contains(u"CONTENT-TYPE:"));
    // The failed header is absent altogether, not present with an empty value.
    EXPECT_FALSE(headers.contains(u"SUBJECT:"));
    EXPECT_FALSE(headers.contains(u"X-LATER:"));
}

TEST(ParseHeaders, WithoutSinkAFailureShowsNothing)
{
    // SetSink returns the sink it replaces, which is kept here for the last line to put back. With
    // no sink installed the exception must still end inside ParseHeaders.
    const TMailWarning::TSink previous = TMailWarning::SetSink({});
    MailTest::TFakeNkfSwitch nkf;
    nkf.log.failOn = "y";
    ASSERT_TRUE(TCharNkfConv::SetUseNkf(true));
    EXPECT_NO_THROW(ParseHeaders(std::vector<std::string>{"Content-Type: text/plain; charset=UTF-8", "X: y"}));
    TMailWarning::SetSink(previous);
}

struct TCodePageCase
{
    const char* name;
    std::u16string contentType;
    TCodePageNumber expected;
};

// 0xFFFF is the answer when no known charset is found. In the row with x-unknown the parameter
// itself gives nothing, so a known name elsewhere in the text, utf-8 after "was=", decides.
const TCodePageCase kCodePageCases[] = {
    {"empty", u"", 0xFFFF},
    {"no_charset", u"text/plain", 0xFFFF},
    {"euc_jp", u"text/plain; charset=EUC-JP", 20932},
    {"euc_jp_quoted", u"text/plain; charset=\"euc-jp\"", 20932},
    {"shift_jis", u"text/plain; charset=shift_jis", 932},
    {"iso2022jp", u"text/plain; charset=ISO-2022-JP", 50220},
    {"utf8", u"text/plain; charset=utf-8", 65001},
    {"unknown_falls_back_to_alias_in_text", u"text/plain; charset=x-unknown; was=utf-8", 65001},
    {"unknown_without_alias", u"text/plain; charset=x-no-such", 0xFFFF},
};

TEST(ContentTypeCodePage, ReadsTheCharsetParameter)
{
    for (const TCodePageCase& c : kCodePageCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetCodePageOfContentType(c.contentType), c.expected);
    }
    // A folded header arrives as several values, which are read as one text: the charset is found
    // although it stands in the second entry.
    EXPECT_EQ(GetContentTypeCodePage({u"text/plain;", u"charset=utf-8"}), 65001);
    EXPECT_EQ(GetContentTypeCodePage({}), 0xFFFF);
}

TEST(ContentTypeBoundary, TakesTheParameterInItsOwnCase)
{
    // The parameter's name matches in any case, but its value keeps its own, since MIME delimiters
    // are compared exactly. "boundary-id=1" must not match: only blanks may stand between the name
    // and the equals sign.
    const struct
    {
        const char* name;
        std::u16string contentType;
        std::u16string expected;
    } cases[] = {
        {"quoted_then_parameter", u"multipart/mixed; boundary=\"b1\"; x=y", u"b1"},
        {"unquoted_ends_before_blanks", u"multipart/mixed; Boundary=abc ;x", u"abc"},
        {"blanks_around_equals", u"multipart/mixed; boundary = \"x y\"", u"x y"},
        {"tab_before_equals_unquoted", u"multipart/mixed; boundary\t=x", u"x"},
        {"other_parameter_named_like_it", u"multipart/mixed; boundary-id=1; boundary=b", u"b"},
        {"case_kept", u"multipart/alternative; BOUNDARY=AbC", u"AbC"},
        {"none", u"text/plain", u""},
        {"empty_quoted", u"multipart/mixed; boundary=\"\"", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ExtractBoundary(c.contentType), c.expected);
    }
}

TEST(ContentTypeMediaType, IsTheTokenBeforeTheParameters)
{
    // The result is lower-cased and ends at the first blank, semicolon or parenthesis, so
    // "text/html" inside a parameter of multipart/related cannot pass for the type.
    const struct
    {
        const char* name;
        std::u16string contentType;
        std::u16string expected;
    } cases[] = {
        {"parameters_apart", u"multipart/related; type=\"text/html\"", u"multipart/related"},
        {"case_ignored", u" Text/PLAIN ;charset=utf-8", u"text/plain"},
        {"no_parameters", u"text/html", u"text/html"},
        {"blank_instead_of_semicolon", u"text/plain charset=utf-8", u"text/plain"},
        {"comment", u"text/plain(note)", u"text/plain"},
        {"empty", u"", u""},
        {"parameters_only", u"; charset=utf-8", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetMediaType(c.contentType), c.expected);
    }
}

TEST(TransferEncoding, TestsTrimmedUpperCasedValues)
{
    // Encodings that need no decoding, 7bit and 8bit, give teNone just as a missing header does.
    // In the last row base64 wins though it comes second: the kind of encoding decides, not the
    // position.
    const struct
    {
        const char* name;
        TValues values;
        int expected;
    } cases[] = {
        {"none", {}, teNone},
        {"seven_bit", {u"7bit"}, teNone},
        {"eight_bit", {u"8bit"}, teNone},
        {"base64", {u" Base64 "}, teBase64},
        {"quoted_printable", {u"quoted-printable"}, teQuotedPrintable},
        {"uuencode", {u"x-uuencode"}, teUUEncode},
        {"base64_wins_over_uuencode", {u"x-uuencode", u"base64"}, teBase64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetTransferEncoding(c.values), c.expected);
    }
}
} // namespace
