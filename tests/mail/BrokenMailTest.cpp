/*
 * Parses damaged or extreme mails and checks that usable headers, body and parts still come out.
 * Four cases read a fixture through MailTest::FixtureLines into a TEMLMail; the last two build
 * their lines in memory for a TMail with code page 50220. Parsing happens in the constructor, and
 * the tests then only read the finished object.
 */
#include "MailTestSupport.h"

#include "mail/Temlmail.h"
#include "mail/Tmail.h"

#include <gtest/gtest.h>

namespace {
using TLines = std::vector<std::u16string>;

TEST(BrokenMail, NoHeaderEndGivesHeadersWithoutBody)
{
    const TEMLMail mail(MailTest::FixtureLines("broken_no_header_end.eml"), u"");
    EXPECT_EQ(mail.GetHeaders().at(u"SUBJECT:"), TLines{u"no body"});
    EXPECT_TRUE(mail.GetBody().empty());
    EXPECT_EQ(mail.GetCodePage(), 65001);
}

TEST(BrokenMail, MissingCloseBoundaryRunsTheLastPartToTheEnd)
{
    const TEMLMail mail(MailTest::FixtureLines("broken_missing_close_boundary.eml"), u"");
    EXPECT_EQ(mail.GetBody(), (TLines{u"first line", u"runs to the end"}));
    EXPECT_EQ(mail.GetParts().size(), 1u);
}

TEST(BrokenMail, GarbageBase64DecodesWhatItCan)
{
    const TEMLMail mail(MailTest::FixtureLines("broken_garbage_base64.eml"), u"");
    ASSERT_EQ(mail.GetBody().size(), 1u);
    // A search and not an equality: only the readable text is pinned, not what the garbage around
    // it turns into.
    EXPECT_NE(mail.GetBody()[0].find(u"途中の文"), std::u16string::npos);
    EXPECT_TRUE(mail.GetHeaders().contains(u"SUBJECT:"));
}

TEST(BrokenMail, UnknownCharsetFallsBackToDetection)
{
    const TEMLMail mail(MailTest::FixtureLines("broken_unknown_charset.eml"), u"");
    EXPECT_EQ(mail.GetCodePage(), 0xFFFF);
    EXPECT_EQ(mail.GetBody(), TLines{u"ご注文"});
    // The encoded word naming the unknown charset stays in the header as raw text, although the
    // body is still decoded.
    EXPECT_EQ(mail.GetHeaders().at(u"SUBJECT:"), TLines{u"=?x-no-such-charset?B?YWJj?="});
}

TEST(BrokenMail, TenThousandLevelsOfNestingEnd)
{
    constexpr int kLevels = 10000;
    std::vector<std::string> lines = {"Subject: deep", "Content-Type: multipart/mixed; boundary=b0", ""};
    // Each level opens a part of its own boundary and declares the next one: level 0 writes "--b0"
    // and declares b1. After the loop "--b10000" opens the innermost text.
    for (int level = 0; level < kLevels; ++level) {
        lines.push_back("--b" + std::to_string(level));
        lines.push_back("Content-Type: multipart/alternative; boundary=b" + std::to_string(level + 1));
        lines.push_back("");
    }
    lines.insert(lines.end(), {"--b" + std::to_string(kLevels), "Content-Type: text/plain", "", "bottom"});
    // Closes from the inside out and stops at b1, since b0 must stay open for the plain part that
    // follows.
    for (int level = kLevels; level >= 1; --level)
        lines.push_back("--b" + std::to_string(level) + "--");
    lines.insert(lines.end(), {"--b0", "Content-Type: text/plain", "", "after the deep part", "--b0--"});

    const TMail mail(lines, 50220, u"");
    EXPECT_EQ(mail.GetHeaders().at(u"SUBJECT:"), TLines{u"deep"});
    // the deep text lies below the bound, so the plain part of the mail is the body
    EXPECT_EQ(mail.GetBody(), TLines{u"after the deep part"});
    // The whole nested chain counts as one part here, the plain text as the other.
    EXPECT_EQ(mail.GetParts().size(), 2u);
}

TEST(BrokenMail, FiftyMegabyteLinesParse)
{
    std::string big;
    big.reserve(50u << 20);
    while (big.size() < (50u << 20))
        big += "YWJj";
    {
        const TMail mail(std::vector<std::string>{"Subject: big", "", big, "end"}, 50220, u"");
        ASSERT_EQ(mail.GetBody().size(), 2u);
        EXPECT_EQ(mail.GetBody()[0].size(), big.size());
    }
    {
        const TMail mail(std::vector<std::string>{"Subject: " + big, "", "body"}, 50220, u"");
        EXPECT_EQ(mail.GetHeaders().at(u"SUBJECT:").front().size(), big.size());
    }
    {
        const TMail mail(std::vector<std::string>{"Content-Type: multipart/mixed; boundary=b", "", "--b",
                                                  "Content-Type: text/plain", "Content-Transfer-Encoding: base64", "",
                                                  big, "--b--"},
                         50220, u"");
        ASSERT_EQ(mail.GetBody().size(), 1u);
        // Each "YWJj" is base64 for "abc", four characters for three, so 52,428,800 characters
        // decode to 39,321,600.
        EXPECT_EQ(mail.GetBody()[0].size(), big.size() / 4 * 3);
    }
}
} // namespace
