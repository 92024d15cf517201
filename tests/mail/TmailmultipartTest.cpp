/*
 * Checks the parser that turns the raw lines between multipart delimiters into a tree of parts.
 * TMailMultipart::Parse starts at the delimiter line the index points to, decodes that part
 * together with its nested ones, and moves the index to the line where it stopped, so that a
 * further call can read the next sibling. The tests follow this index as closely as the decoded
 * text, because a wrong stop would lose or repeat parts. When a folder is given, attachments are
 * written there under names not yet taken.
 */
#include "common/TfileutilsShell.h"
#include "mail/Tmailmultipart.h"
#include "support/TestTempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {
using TLines = std::vector<std::u16string>;
using TRaw = std::vector<std::string>;

// Parses one part under the boundary b. The index goes in at the opening delimiter and comes back
// changed, so the same variable has to be passed on to read the part that follows.
TMailMultipart ParseAt(const TRaw& lines, std::size_t& index, const std::u16string& folder = u"")
{
    return TMailMultipart::Parse(lines, u"b", index, folder);
}

TEST(MailMultipart, DelimiterTestAllowsOnlyPadding)
{
    // The boundary is compared with regard to case and may be followed by the closing -- and then
    // by blanks or tabs. A longer boundary such as --bb does not match, and neither does a single
    // closing hyphen or text after the padding.
    const TRaw lines = {"--b", "--b--", "--b \t", "--b--\t", "--B", "-b", "--bb", "--b x", "--b--x", "--b-"};
    const bool expected[] = {true, true, true, true, false, false, false, false, false, false};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        EXPECT_EQ(TMailMultipart::IsDelimiterLine(lines, u"b", i), expected[i]);
    }
    // The position behind the last line counts as a delimiter, so a scan for the end of a part
    // stops there without a check of its own.
    EXPECT_TRUE(TMailMultipart::IsDelimiterLine(lines, u"b", lines.size()));
}

TEST(MailMultipart, TextPartsDecode)
{
    // Without a Content-Type each line is detected by itself, so one body can hold a JIS line and
    // a UTF-8 line. In the quoted-printable case the soft break is removed before the charset is
    // applied: =E6=97= and =A5 have to meet again, because the three bytes of 日 are spread over
    // two lines.
    const struct
    {
        const char* name;
        TRaw lines;
        TLines body;
    } cases[] = {
        {"no_content_type_detects_each_line", {"--b", "", "\x1b$B;3ED\x1b(B", "\xe6\x97\xa5", "--b"}, {u"山田", u"日"}},
        {"base64_final_break_gives_no_empty_line",
         {"--b", "Content-Type: text/plain; charset=utf-8", "Content-Transfer-Encoding: base64", "", "5pelCg==", "--b"},
         {u"日"}},
        {"quoted_printable_lines_joined_with_lf",
         {"--b", "Content-Type: text/plain; charset=utf-8", "Content-Transfer-Encoding: quoted-printable", "",
          "=E6=97=", "=A5", "next", "--b"},
         {u"日", u"next"}},
        {"uuencoded_text_stays_encoded",
         {"--b", "Content-Type: text/plain", "Content-Transfer-Encoding: x-uuencode", "", "begin 644 x", "#86)C", "end",
          "--b"},
         {u"begin 644 x", u"#86)C", u"end"}},
        {"html_is_text", {"--b", "Content-Type: text/html", "", "<p>x</p>", "--b--"}, {u"<p>x</p>"}},
        {"empty_body", {"--b", "Content-Type: text/plain", "", "--b"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t index = 0;
        const TMailMultipart part = ParseAt(c.lines, index);
        EXPECT_EQ(part.GetBody(), c.body);
        // The index must rest on the delimiter that ended the body and not behind it, because the
        // next call starts from that line.
        EXPECT_EQ(index, c.lines.size() - 1);
    }
}

TEST(MailMultipart, HeaderBlockRunningIntoTheDelimiterGivesAnEmptyPart)
{
    // No empty line closes the first header block before the next --b arrives.
    const TRaw lines = {"--b", "Content-Type: text/plain", "--b", "Content-Type: text/plain", "", "second", "--b--"};
    std::size_t index = 0;
    const TMailMultipart first = ParseAt(lines, index);
    // The header lines read so far are dropped with the unfinished block, so not even the
    // Content-Type survives.
    EXPECT_TRUE(first.GetHeaders().empty());
    EXPECT_EQ(first.GetContentType(), u"");
    EXPECT_EQ(index, 2u);
    const TMailMultipart second = ParseAt(lines, index);
    EXPECT_EQ(second.GetBody(), TLines{u"second"});
    // The delimiter that cut off the first part also opens the second, which reports it as its
    // first line.
    EXPECT_EQ(second.GetFirstLine(), 2u);
}

TEST(MailMultipart, DispositionWordIsSearchedInTheWholeValue)
{
    const TRaw lines
        = {"--b", "Content-Type: text/plain", "Content-Disposition: inline; filename=\"attachment.txt\"", "", "text",
           "--b"};
    std::size_t index = 0;
    // The disposition begins with inline, but the word attachment inside the file name is enough
    // to make the part an attachment, so its text does not appear as a body.
    const TMailMultipart part = ParseAt(lines, index);
    EXPECT_EQ(part.GetAttachedFileName(), u"attachment.txt");
    EXPECT_TRUE(part.GetBody().empty());
}

TEST(MailMultipart, AttachmentsAreWrittenByTheirTransferEncoding)
{
    TTestTempFolder temp;
    const std::u16string folder = TFileUtils::FromPath(temp.Path());
    // Taking the name beforehand makes the parser move on to q(2).txt.
    std::ofstream(temp / "q.txt") << "taken";
    // Two siblings share one list. The first call stops at entry 7, the second --b, and the next
    // call starts there and stops at the closing entry 12.
    const TRaw lines = {"--b",
                        "Content-Transfer-Encoding: quoted-printable",
                        "Content-Disposition: attachment; filename=q.txt",
                        "",
                        "=E6=97=A5",
                        "",
                        "line",
                        "--b",
                        "Content-Transfer-Encoding: base64",
                        "Content-Disposition: attachment; filename=b.bin",
                        "",
                        "YWJj",
                        "--b--"};
    std::size_t index = 0;
    const TMailMultipart quoted = ParseAt(lines, index, folder);
    EXPECT_EQ(quoted.GetAttachedFileName(), u"q(2).txt");
    const TMailMultipart binary = ParseAt(lines, index, folder);
    EXPECT_EQ(binary.GetAttachedFileName(), u"b.bin");
    EXPECT_EQ(index, lines.size() - 1);

    std::ifstream copied(temp / "q(2).txt", std::ios::binary);
    // The quoted-printable lines go out still encoded, each ended with CR LF, and the empty line
    // between them is left out. Base64 is decoded on writing, so YWJj becomes abc below.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copied), {}), "=E6=97=A5\r\nline\r\n");
    std::ifstream decoded(temp / "b.bin", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(decoded), {}), "abc");
}

TEST(MailMultipart, EmptyFolderNamesWithoutWriting)
{
    TTestTempFolder temp;
    const TRaw lines = {"--b", "Content-Disposition: attachment; filename=a.txt", "", "x", "--b"};
    std::size_t index = 0;
    // With an empty folder the part still reports the name from its header, which lets a caller
    // list attachments without storing them.
    EXPECT_EQ(ParseAt(lines, index).GetAttachedFileName(), u"a.txt");
    EXPECT_TRUE(std::filesystem::is_empty(temp.Path()));
}

TEST(MailMultipart, EveryMultipartTypeIsNested)
{
    const TRaw lines = {"--b",
                        "Content-Type: multipart/mixed; boundary=m",
                        "",
                        "--m",
                        "Content-Type: text/plain",
                        "",
                        "hidden",
                        "--m",
                        "Content-Disposition: attachment; filename=x",
                        "",
                        "--m--",
                        "--b--"};
    std::size_t index = 0;
    const TMailMultipart part = ParseAt(lines, index);
    // Both children are kept, the text with its body and the attachment with its name, while the
    // enclosing part has no body of its own.
    ASSERT_EQ(part.GetParts().size(), 2u);
    EXPECT_EQ(part.GetParts()[0].GetBody(), TLines{u"hidden"});
    EXPECT_EQ(part.GetParts()[1].GetAttachedFileName(), u"x");
    EXPECT_TRUE(part.GetBody().empty());
    // This is entry 10, the nested --m--, and not the enclosing --b-- behind it. After a nested
    // part a caller has to step on from there to reach its own delimiter.
    EXPECT_EQ(index, lines.size() - 2);
}

TEST(MailMultipart, MediaTypeIsNoSubstring)
{
    // Two parameters hold the words text/html and text/plain here. The type has to be read from
    // the media type alone, otherwise the related part and the image would both pass for text.
    const TRaw lines = {"--b",
                        "Content-Type: multipart/related; type=\"text/html\"; boundary=r",
                        "",
                        "--r",
                        "Content-Type: text/html",
                        "",
                        "<p>x</p>",
                        "--r",
                        "Content-Type: image/png; name=\"text/plain.png\"",
                        "",
                        "png",
                        "--r--",
                        "--b--"};
    std::size_t index = 0;
    const TMailMultipart part = ParseAt(lines, index);
    EXPECT_FALSE(part.IsText());
    ASSERT_EQ(part.GetParts().size(), 2u);
    EXPECT_EQ(part.GetParts()[0].GetBody(), TLines{u"<p>x</p>"});
    EXPECT_FALSE(part.GetParts()[1].IsText());
    EXPECT_TRUE(part.GetParts()[1].GetBody().empty());
}

TEST(MailMultipart, NestedAlternativesKeepTheirChildren)
{
    // The entry between --i-- and the next --o lies behind the nested close and belongs to no
    // part, so it must not add a child or any text.
    const TRaw lines = {"--b",
                        "Content-Type: multipart/alternative; boundary=\"o\"",
                        "",
                        "--o",
                        "Content-Type: multipart/alternative; boundary=i",
                        "",
                        "--i",
                        "Content-Type: text/plain",
                        "Content-Disposition: inline",
                        "",
                        "inline plain",
                        "--i",
                        "Content-Type: text/plain",
                        "",
                        "plain without disposition",
                        "--i--",
                        "ignored after nested close",
                        "--o",
                        "Content-Type: text/html",
                        "Content-Disposition: inline",
                        "",
                        "<p>inline html</p>",
                        "--o--",
                        "--b--"};
    std::size_t index = 0;
    const TMailMultipart part = ParseAt(lines, index);
    // This is the boundary the part was parsed under, not the o that it declares for its children.
    EXPECT_EQ(part.GetBoundary(), u"b");
    ASSERT_EQ(part.GetParts().size(), 2u);
    ASSERT_EQ(part.GetParts()[0].GetParts().size(), 2u);
    // Plain text is collected only when it is marked inline. The plain part without a disposition
    // and the inline HTML are left out here, although both stay in the tree.
    EXPECT_EQ(part.GetAllTextLines(), TLines{u"inline plain"});
    EXPECT_EQ(index, lines.size() - 2);
}

TEST(MailMultipart, NestedPartWithoutCloseEndsAtTheEnclosingDelimiter)
{
    // The --r-- line is missing. The child must also stop at the delimiter of the enclosing level,
    // or it would take --b and the next part into its own body.
    const TRaw lines = {"--b", "Content-Type: multipart/related; boundary=r", "", "--r", "", "one", "--b", "", "two"};
    std::size_t index = 0;
    const TMailMultipart part = ParseAt(lines, index);
    ASSERT_EQ(part.GetParts().size(), 1u);
    EXPECT_EQ(part.GetParts()[0].GetBody(), TLines{u"one"});
    EXPECT_EQ(index, 6u);
    // No delimiter follows this last part, so the end of the list closes it.
    EXPECT_EQ(ParseAt(lines, index).GetBody(), TLines{u"two"});
}

TEST(MailMultipart, NestedPartWithoutBoundaryHasNoChildren)
{
    // The entry -- is what a delimiter would look like with an empty boundary. It must not open a
    // child, and the part is passed over up to the enclosing --b at entry 6.
    const TRaw lines = {"--b", "Content-Type: multipart/mixed", "", "--", "", "x", "--b", "", "next"};
    std::size_t index = 0;
    const TMailMultipart part = ParseAt(lines, index);
    EXPECT_TRUE(part.GetParts().empty());
    EXPECT_EQ(index, 6u);
}

TEST(MailMultipart, NestingDeeperThanTheBoundIsPassedOver)
{
    TRaw lines = {"--b0"};
    // Five levels more than the parser keeps. Each level adds a header, an empty line and the
    // delimiter that opens its one child.
    const int levels = TMailMultipart::kMaxNestingDepth + 5;
    for (int level = 1; level <= levels; ++level) {
        lines.push_back("Content-Type: multipart/alternative; boundary=b" + std::to_string(level));
        lines.push_back("");
        lines.push_back("--b" + std::to_string(level));
    }
    lines.insert(lines.end(), {"Content-Type: text/plain", "", "deep text"});
    // The closing lines run from the innermost level outwards, which leaves --b1-- last but one
    // and --b0-- last.
    for (int level = levels; level >= 0; --level)
        lines.push_back("--b" + std::to_string(level) + "--");
    std::size_t index = 0;
    const TMailMultipart top = TMailMultipart::Parse(lines, u"b0", index, u"");
    int depth = 0;
    const TMailMultipart* part = &top;
    // No level has more than one child here, so following the first child leads to the deepest
    // part that was kept.
    while (!part->GetParts().empty()) {
        part = &part->GetParts().front();
        ++depth;
    }
    // The top part is level 0 and is not counted. The part at the bound keeps neither children nor
    // the text beneath it, while the levels above it must still find their own closing lines.
    EXPECT_EQ(depth, TMailMultipart::kMaxNestingDepth);
    EXPECT_TRUE(part->GetBody().empty());
    // a nested part leaves the index on its own closing line
    EXPECT_EQ(lines[index], "--b1--");
}
} // namespace
