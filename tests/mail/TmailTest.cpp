/*
 * Checks how a whole mail, given as raw byte lines or as a stream, becomes headers, body lines,
 * attachment names and a code page. The constructor does the decoding and, when a folder is given,
 * writes the attachments there; the tests then read the finished object through its getters.
 * Fixture files run complete messages through TEMLMail, and short inline line lists pin down
 * single rules. Tests that look at written files work in a temporary folder of their own.
 */
#include "MailTestSupport.h"

#include "common/TfileutilsShell.h"
#include "mail/Temlmail.h"
#include "mail/Tmail.h"
#include "platform/stream/MemoryStream.h"
#include "support/TestTempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>

namespace {
using TLines = std::vector<std::u16string>;

struct TFixtureCase
{
    const char* name;
    const char* file;
    std::u16string subject;
    TLines body;
    TLines attachments;
    // 0xFFFF means that no charset settled the code page. The text can still be readable then,
    // because its encoding is detected, as in the first case.
    TCodePageNumber codePage;
};

// The body list is empty where the whole text turns out to be an attachment, as in the uuencoded
// mail. In an alternative the plain part wins even when the HTML comes first, and a report shows
// its first part.
const TFixtureCase kFixtureCases[] = {
    {"iso2022jp_detected_without_charset",
     "iso2022jp_no_charset.eml",
     u"【注文確認】ご注文ありがとうございます",
     {u"受注番号：123-456", u"お名前：山田 太郎", u"", u"以上"},
     {},
     0xFFFF},
    {"folded_encoded_words",
     "folded_encoded_words.eml",
     u"【注文確認】ご注文ありがとうございます",
     {u"本文です"},
     {},
     50220},
    {"shift_jis_with_5c_trail_bytes", "shift_jis.eml", u"表示ソフト", {u"表計算ソフト", u"ソース表\\end"}, {}, 932},
    {"euc_jp", "euc_jp.eml", u"在庫連絡", {u"在庫がございます", u"ｶﾀｶﾅ"}, {}, 20932},
    {"utf8_base64", "utf8_base64.eml", u"ご注文", {u"ご注文内容", u"商品：りんご", u"数量：3"}, {}, 65001},
    {"utf8_quoted_printable",
     "utf8_quoted_printable.eml",
     u"QP",
     {u"合計金額：1,234円", u"備考：なし = 特記事項"},
     {},
     65001},
    {"alternative_plain_wins_over_earlier_html",
     "alternative_html_first.eml",
     u"alt",
     {u"テキスト本文", u"二行目"},
     {},
     0xFFFF},
    {"nested_alternative_takes_its_inline_plain",
     "mixed_nested_alternative.eml",
     u"mixed",
     {u"入れ子の本文"},
     {u"report.pdf"},
     0xFFFF},
    {"report_takes_first_part",
     "report.eml",
     u"Undelivered Mail Returned to Sender",
     {u"This is the mail system.", u"The mail could not be delivered."},
     {},
     0xFFFF},
    {"rfc2231_continuations",
     "rfc2231_continuations.eml",
     u"csv",
     {u"添付します"},
     {u"注文一覧.csv", u"café+menu%2.txt"},
     0xFFFF},
    {"uuencoded_single_part", "uuencoded.eml", u"uu", {}, {u"hello.txt"}, 0xFFFF},
};

void PrintTo(const TFixtureCase& c, std::ostream* os)
{
    *os << c.name;
}

class MailFixture : public ::testing::TestWithParam<TFixtureCase>
{
};

TEST_P(MailFixture, DecodesSubjectBodyAndAttachments)
{
    const TFixtureCase& c = GetParam();
    // With an empty folder the attachments are named but not stored, so the fixtures need no
    // temporary folder.
    const TEMLMail mail(MailTest::FixtureLines(c.file), u"");
    EXPECT_EQ(MailTest::Subject(mail), c.subject);
    EXPECT_EQ(mail.GetBody(), c.body);
    EXPECT_EQ(mail.GetAttachedFileNames(), c.attachments);
    EXPECT_EQ(mail.GetCodePage(), c.codePage);
    // This entry exists even when the mail has no such header, as FirstLineEmptyMeansNoHeaders
    // shows, so callers can look it up without testing for it.
    EXPECT_TRUE(mail.GetHeaders().contains(u"CONTENT-TYPE:"));
}

INSTANTIATE_TEST_SUITE_P(Mail, MailFixture, ::testing::ValuesIn(kFixtureCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MailHeaders, FoldedAddressesAndEncodedNames)
{
    const TEMLMail mail(MailTest::FixtureLines("folded_encoded_words.eml"), u"");
    const THeaderMap headers = mail.GetHeaders();
    // Keys are upper case and include the colon. A folded header keeps one list entry per line,
    // without the blanks of the fold, and GetHeaderValue joins these entries with nothing between
    // them.
    EXPECT_EQ(headers.at(u"TO:"), (TLines{u"a@example.jp,", u"b@example.jp"}));
    EXPECT_EQ(headers.at(u"FROM:"), TLines{u"ショップ <shop@example.jp>"});
    EXPECT_EQ(headers.at(u"X-NOTE:"), TLines{u"a b_c日本"});
    // GetHeaderValue accepts the name in any case, whereas the map has to be asked with the
    // upper-case key.
    EXPECT_EQ(mail.GetHeaderValue(u"to:"), u"a@example.jp,b@example.jp");
    const auto addresses = mail.GetAddressList(u"To:");
    ASSERT_EQ(addresses->GetCount(), 2);
    // Items count from zero, so this is the second address, the one that stood on the continuation
    // line.
    EXPECT_EQ(addresses->GetItem(1).GetAddress(), u"b@example.jp");
}

TEST(MailHeaders, HeaderLinesAreDecodedWholeAndUnfoldedInTheText)
{
    // The two getters treat the fold differently. GetHeaderLines keeps both lines, while
    // GetHeaderText joins them into one and keeps the blank that opened the continuation. In the
    // text each header ends with CR LF, the last one included.
    const TMail mail(std::vector<std::string>{"Subject: =?UTF-8?B?5pel?=", " tail", "X-Mailer: a", "", "body"}, 50220,
                     u"");
    EXPECT_EQ(mail.GetHeaderLines(), (TLines{u"Subject: 日", u" tail", u"X-Mailer: a"}));
    EXPECT_EQ(mail.GetHeaderText(), u"Subject: 日 tail\r\nX-Mailer: a\r\n");
    EXPECT_EQ(mail.GetHeaderValue(u"x-mailer:"), mail.GetHeaderValue(u"X-Mailer:"));
    // A missing header gives an empty text and raises nothing.
    EXPECT_EQ(mail.GetHeaderValue(u"X-Missing:"), u"");
}

TEST(MailHeaders, HeaderOnTwoLinesRunsTogether)
{
    const TMail mail(std::vector<std::string>{"X-Mailer: first", "  second", ""}, 50220, u"");
    // The blanks that open the continuation are stripped before joining, so the two words meet
    // without a gap, unlike in GetHeaderText.
    EXPECT_EQ(mail.GetHeaderValue(u"X-MAILER:"), u"firstsecond");
}

TEST(MailStructure, FirstLineEmptyMeansNoHeaders)
{
    // An empty line ends the header block, so one at the very start leaves no headers, and what
    // looks like a subject belongs to the body. The Content-Type entry is made all the same, with
    // no values. The 50220 passed in is not reported as the mail's own code page, which stays
    // 0xFFFF.
    const TMail mail(std::vector<std::string>{"", "Subject: not a header", "", "x"}, 50220, u"");
    const THeaderMap headers = mail.GetHeaders();
    ASSERT_EQ(headers.size(), 1u);
    EXPECT_TRUE(headers.at(u"CONTENT-TYPE:").empty());
    EXPECT_EQ(mail.GetCodePage(), 0xFFFF);
    EXPECT_EQ(mail.GetBody(), (TLines{u"Subject: not a header", u"", u"x"}));
}

TEST(MailStructure, RepeatedContentTypeJoinsWithBlankForCharsetButNotForBoundary)
{
    // For the boundary the two values run together, so ab and cd give abcd, and the --abcd line
    // opens the part. With a blank between them no line would match and the part would not be
    // found.
    const TMail mail(std::vector<std::string>{"Content-Type: multipart/mixed; boundary=ab", "Content-Type: cd", "",
                                              "--abcd", "Content-Type: text/plain", "", "inside", "--abcd--"},
                     50220, u"");
    EXPECT_EQ(mail.GetBoundary(), u"abcd");
    EXPECT_EQ(mail.GetBody(), TLines{u"inside"});
}

TEST(MailStructure, EmlMailDropsOneTrailingEmptyLine)
{
    // Two empty lines stand after a and one of them survives, so just the last is removed. A plain
    // TMail keeps even that one, as Base64AndPlainLineEnds shows.
    const TEMLMail mail(std::vector<std::string>{"Subject: x", "", "a", "", ""}, u"");
    EXPECT_EQ(mail.GetBody(), (TLines{u"a", u""}));
    EXPECT_EQ(mail.GetFileName(), u"");
    // The file name does not come from the mail's lines. It is empty until SetFileName is called.
    TEMLMail named(std::vector<std::string>{"Subject: x"}, u"");
    named.SetFileName(u"/mail/1.eml");
    EXPECT_EQ(named.GetFileName(), u"/mail/1.eml");
}

TEST(MailStructure, StreamEndingWithCrLfKeepsTheEmptyLastLine)
{
    // Splitting at CR LF leaves an empty piece after the final break, and this piece is kept as a
    // body line. The stream has to be read to its end, so its position equals its size afterwards.
    TMemoryStream stream(std::string("Subject: s\r\n\r\nline\r\n"));
    const TMail mail(stream, 50220, u"");
    EXPECT_EQ(mail.GetBody(), (TLines{u"line", u""}));
    EXPECT_EQ(stream.GetPosition(), stream.GetSize());
}

TEST(MailStructure, BodyTextJoinsWithCrLf)
{
    // The break stands between lines and not after the last one. A mail that stops after its
    // headers has an empty body text.
    EXPECT_EQ(TMail(std::vector<std::string>{"Subject: s", "", "a", "b"}, 50220, u"").GetBodyText(), u"a\r\nb");
    EXPECT_EQ(TMail(std::vector<std::string>{"Subject: s"}, 50220, u"").GetBodyText(), u"");
}

TEST(MailStructure, AttachmentNamesJoinThePseudoHeader)
{
    const TEMLMail plain(MailTest::FixtureLines("utf8_base64.eml"), u"");
    // Without attachments no empty pseudo header may be added, so both maps are equal.
    EXPECT_EQ(plain.GetHeadersWithAttachments(), plain.GetHeaders());
    const TEMLMail mail(MailTest::FixtureLines("rfc2231_continuations.eml"), u"");
    // The names appear under a key of their own, in the same order as GetAttachedFileNames gives
    // them.
    EXPECT_EQ(mail.GetHeadersWithAttachments().at(std::u16string(ATTACHMENT_PSEUDO_HEADER)),
              (TLines{u"注文一覧.csv", u"café+menu%2.txt"}));
}

TEST(MailStructure, AllTextLinesAddInlinePlainParts)
{
    const TEMLMail mail(MailTest::FixtureLines("mixed_nested_alternative.eml"), u"");
    // The line comes twice: once as the body, which was taken from the nested inline plain part,
    // and once more when the inline plain parts are added.
    EXPECT_EQ(mail.GetAllTextLines(), (TLines{u"入れ子の本文", u"入れ子の本文"}));
}

TEST(MultipartBody, ChoosesTheBody)
{
    // Parts are tried first, and the text before the first delimiter is the fallback when none of
    // them qualifies: a lone part marked as attachment leaves pre 1 and pre 2 as the body. Inside
    // an alternative plain text wins over HTML wherever it stands. In a mixed mail order counts,
    // so the HTML of a nested multipart wins over a plain sibling that comes later.
    const struct
    {
        const char* name;
        // Only blanks and tabs may follow a delimiter. The line --b x is therefore ordinary text,
        // no part begins, and all four lines become the body. Nothing behind --b-- is looked at,
        // so the part holding second is not found.
        std::vector<std::string> lines;
        TLines body;
    } cases[] = {
        {"html_then_plain",
         {"Content-Type: multipart/alternative; boundary=b", "", "--b", "Content-Type: text/html", "", "<b>h</b>",
          "--b", "Content-Type: text/plain", "", "plain", "--b--"},
         {u"plain"}},
        {"nested_html_only_before_plain_sibling",
         {"Content-Type: multipart/mixed; boundary=o", "", "--o", "Content-Type: multipart/alternative; boundary=i", "",
          "--i", "Content-Type: text/html", "", "html child", "--i--", "--o", "Content-Type: text/plain", "",
          "later plain", "--o--"},
         {u"html child"}},
        {"attachment_is_never_the_body",
         {"Content-Type: multipart/mixed; boundary=b", "", "pre 1", "pre 2", "--b", "Content-Type: text/plain",
          "Content-Disposition: attachment", "", "text", "--b--"},
         {u"pre 1", u"pre 2"}},
        {"inline_plain_is_the_body",
         {"Content-Type: multipart/mixed; boundary=b", "", "pre", "--b", "Content-Type: text/plain",
          "Content-Disposition: inline", "", "text", "--b--"},
         {u"text"}},
        {"report_without_parts_is_preamble",
         {"Content-Type: multipart/report; boundary=b", "", "only preamble"},
         {u"only preamble"}},
        {"trailing_blanks_are_padding",
         {"Content-Type: multipart/mixed; boundary=b", "", "--b \t", "Content-Type: text/plain", "", "x", "--b-- "},
         {u"x"}},
        {"other_text_after_the_boundary_is_no_delimiter",
         {"Content-Type: multipart/mixed; boundary=b", "", "--b x", "Content-Type: text/plain", "", "x"},
         {u"--b x", u"Content-Type: text/plain", u"", u"x"}},
        {"lines_after_close_delimiter_are_not_read",
         {"Content-Type: multipart/mixed; boundary=b", "", "--b", "Content-Type: text/plain", "", "first", "--b--",
          "--b", "Content-Type: text/plain", "", "second"},
         {u"first"}},
        {"part_without_content_type_is_plain_text",
         {"Content-Type: multipart/mixed; boundary=b", "", "preamble", "--b", "X-Part: 1", "", "text", "--b--"},
         {u"text"}},
        {"part_without_header_block_is_not_chosen",
         {"Content-Type: multipart/mixed; boundary=b", "", "preamble", "--b", "--b", "Content-Type: text/plain", "",
          "second", "--b--"},
         {u"second"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TMail(c.lines, 50220, u"").GetBody(), c.body);
    }
}

TEST(SingleBody, Base64AndPlainLineEnds)
{
    // "YQpiCg==" is "a\nb\n": no empty line after the final break
    EXPECT_EQ(
        TMail(std::vector<std::string>{"Content-Transfer-Encoding: base64", "", "YQpiCg=="}, 50220, u"").GetBody(),
        (TLines{u"a", u"b"}));
    // "YQBi" holds a NUL, which ends the text
    EXPECT_EQ(TMail(std::vector<std::string>{"Content-Transfer-Encoding: base64", "", "YQBi"}, 50220, u"").GetBody(),
              TLines{u"a"});
    // In a plain body an empty line in the list is a line of its own and stays, whereas the final
    // break in decoded Base64 merely ends the line before it.
    EXPECT_EQ(TMail(std::vector<std::string>{"Subject: s", "", "a", ""}, 50220, u"").GetBody(), (TLines{u"a", u""}));
}

TEST(SingleBody, NonTextPartIsAnAttachmentOnlyWithDisposition)
{
    TTestTempFolder temp;
    const std::u16string folder = TFileUtils::FromPath(temp.Path());
    // The Base64 runs over two lines: JVBE gives the three bytes %PD and Rg== gives F, so the file
    // must hold the four joined bytes.
    const TMail withName(std::vector<std::string>{"Content-Type: application/pdf", "Content-Transfer-Encoding: base64",
                                                  "Content-Disposition: attachment; filename=\"a.pdf\"", "", "JVBE",
                                                  "Rg=="},
                         50220, folder);
    EXPECT_EQ(withName.GetAttachedFileNames(), TLines{u"a.pdf"});
    EXPECT_TRUE(withName.GetBody().empty());
    std::ifstream written(temp / "a.pdf", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), "%PDF");

    // Without a Content-Disposition this type is neither body nor attachment, so both lists stay
    // empty.
    const TMail noDisposition(std::vector<std::string>{"Content-Type: application/pdf", "", "JVBERg=="}, 50220, u"");
    EXPECT_TRUE(noDisposition.GetAttachedFileNames().empty());
    EXPECT_TRUE(noDisposition.GetBody().empty());

    // The disposition alone makes the part an attachment, even when it says inline and gives no
    // file name. The list then holds one empty name, so a caller cannot take its entries for
    // usable names.
    const TMail noName(std::vector<std::string>{"Content-Type: image/png", "Content-Disposition: inline", "", "x"},
                       50220, u"");
    EXPECT_EQ(noName.GetAttachedFileNames(), TLines{u""});
}

TEST(SingleBody, UuencodedAttachmentIsDecodedIntoTheFolder)
{
    TTestTempFolder temp;
    const TEMLMail mail(MailTest::FixtureLines("uuencoded.eml"), TFileUtils::FromPath(temp.Path()));
    EXPECT_EQ(mail.GetAttachedFileNames(), TLines{u"hello.txt"});
    // Binary mode keeps the CR LF of the decoded data as it was written, so the comparison covers
    // the line end too.
    std::ifstream written(temp / "hello.txt", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), "uuencoded attachment\r\n");
}

TEST(MultipartAttachments, WrittenUnderTheirFreeNames)
{
    TTestTempFolder temp;
    // The file must exist before the mail is built, because the constructor picks a free name
    // while it writes. With report.pdf taken the part goes to report(2).pdf, and the attachment
    // list shows this name instead of the one in the header.
    std::ofstream(temp / "report.pdf") << "older";
    const TEMLMail mail(MailTest::FixtureLines("mixed_nested_alternative.eml"), TFileUtils::FromPath(temp.Path()));
    EXPECT_EQ(mail.GetAttachedFileNames(), TLines{u"report(2).pdf"});
    std::ifstream written(temp / "report(2).pdf", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), "%PDF-1.4 tiny\n");
}

TEST(MailWarnings, HeaderFailureIsShownAndTheMailIsBuilt)
{
    // Created before the mail, because the failure is reported while the constructor runs.
    MailTest::TRecordingWarnings warnings;
    MailTest::TFakeNkfSwitch nkf;
    // only the folded subject as a whole holds the text the library fails on
    nkf.log.failOn = "xboom";
    // Without the fake's mark around converted text the body can be compared as it stands.
    nkf.log.tagText = false;
    // An empty answer sends the header on to the text conversion instead of ending with the fake's
    // fixed reply.
    nkf.log.mimeResult.clear();
    ASSERT_TRUE(TCharNkfConv::SetUseNkf(true));
    const TMail mail(
        std::vector<std::string>{"Content-Type: text/plain; charset=UTF-8", "Subject: x", " boom", "", "body"}, 50220,
        u"");
    // The two subject lines join without the blank of the fold, so x and boom give xboom and the
    // conversion fails once. That header is left out of the map, and the rest of the mail is still
    // built.
    EXPECT_EQ(warnings.Messages().size(), 1u);
    EXPECT_FALSE(mail.GetHeaders().contains(u"SUBJECT:"));
    EXPECT_EQ(mail.GetBody(), TLines{u"body"});
}
} // namespace
