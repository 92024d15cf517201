/*
 * These tests pin down how a filter rule is matched against a mail and how it is written to and
 * read back from text. Each match test builds a mail from plain lines and asks IsMatch of one
 * rule, or MatchFilterRules of a list. The text tests cover a keyed form, which ToString writes,
 * and a shorter positional form, both read by FromString. The list tests store numbered rules with
 * a count in an ini section held in memory, so nothing there depends on a file on disk.
 */
#include "receive/Tfilterruleitem.h"

#include "base/Exception.h"
#include "common/Tmeminifile.h"
#include "base/Utf.h"
#include "mail/Tmail.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The lines are header lines, one empty line, then the body, so a mail without headers has to
// start with the empty line.
std::unique_ptr<TMail> MakeMail(const std::vector<std::string>& lines)
{
    return std::make_unique<TMail>(lines, cpUndetermined, u"");
}

// From shop, two To addresses, a subject, a date and a two-line body.
std::unique_ptr<TMail> SampleMail()
{
    return MakeMail({"From: Tirova Shop <shop@tirova.example>", "To: alice@example.jp, \"Bob B\" <bob@example.jp>",
                     "Subject: ABC order 123", "Date: Fri, 5 Jan 2024 09:07:30 +0900",
                     "Message-Id: <m1@tirova.example>", "X-Custom: value here", "", "first line", "second line"});
}

// Builds a rule for a numbered header kind with no header name; rules for a named header are
// constructed directly with index -1 instead.
TFilterRuleItem Rule(int headerIndex, const std::u16string& text, int findType = TFilterRuleItem::ftFound,
                     bool discriminateCase = false, bool lineHead = false, bool regex = false)
{
    return TFilterRuleItem(headerIndex, u"", text, findType, discriminateCase, lineHead, regex);
}

// Name is used for the trace only, so that a failing row of the table can be told from the others.
struct TMatchCase
{
    const char* Name;
    TFilterRuleItem RuleToTest;
    bool Expected;
};

TEST(FilterRuleMatch, OwnTestOfEachKind)
{
    // A regular expression ignores the other options: its row with ftNotFound and line head is
    // true although the pattern matches, and ^abc fails on "ABC order 123" although case is not to
    // be discriminated. An empty search text counts as never found, so only "not found" holds for
    // it. A find type that is neither of the two constants, such as 5, lets the rule hold without
    // the text being there.
    const TMatchCase cases[] = {
        {"from_found", Rule(0, u"shop"), true},
        {"from_not_found_text_absent", Rule(0, u"bank", TFilterRuleItem::ftNotFound), true},
        {"from_not_found_text_present", Rule(0, u"shop", TFilterRuleItem::ftNotFound), false},
        {"to_second_address_with_name", Rule(1, u"Bob B <bob@"), true},
        {"to_not_found_holds_for_one_address", Rule(1, u"alice", TFilterRuleItem::ftNotFound), true},
        {"to_not_found_in_every_address", Rule(1, u"example.jp", TFilterRuleItem::ftNotFound), false},
        {"subject_ignores_case", Rule(2, u"abc"), true},
        {"subject_with_case", Rule(2, u"abc", TFilterRuleItem::ftFound, true), false},
        {"subject_line_head", Rule(2, u"ABC", TFilterRuleItem::ftFound, false, true), true},
        {"subject_not_at_line_head", Rule(2, u"order", TFilterRuleItem::ftFound, false, true), false},
        {"subject_line_head_not_found", Rule(2, u"order", TFilterRuleItem::ftNotFound, false, true), true},
        {"reply_to_missing_not_found", Rule(3, u"x", TFilterRuleItem::ftNotFound), false},
        {"from_sender_group", Rule(4, u"tirova"), true},
        {"to_cc_bcc_group", Rule(5, u"bob"), true},
        {"body_second_line", Rule(6, u"second"), true},
        {"body_line_head_is_start_of_body", Rule(6, u"second", TFilterRuleItem::ftFound, false, true), false},
        {"date_text", Rule(7, u"2024"), true},
        {"message_id_group", Rule(16, u"m1@"), true},
        {"empty_text_never_found", Rule(2, u""), false},
        {"empty_text_not_found_always", Rule(2, u"", TFilterRuleItem::ftNotFound), true},
        {"subject_missing_not_found_text_test", Rule(23, u"x", TFilterRuleItem::ftNotFound), true},
        {"other_find_type_always", Rule(2, u"nowhere", 5), true},
        {"regex_whole_value", Rule(2, u"^ABC order \\d+$", TFilterRuleItem::ftNotFound, false, true, true), true},
        {"regex_with_case", Rule(2, u"^abc", TFilterRuleItem::ftFound, false, false, true), false},
        {"named_header", TFilterRuleItem(-1, u"X-Custom:", u"value", 0, false, false, false), true},
        {"named_header_missing", TFilterRuleItem(-1, u"X-Missing", u"value", 0, false, false, false), false},
    };
    const auto mail = SampleMail();
    for (const TMatchCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.RuleToTest.IsMatch(*mail), c.Expected);
    }
}

// An empty rule list accepts the mail. For a mail with no headers, the two kinds differ under "not
// found": From has no address to test and fails, Subject has no text and holds.
TEST(FilterRuleMatch, MailWithoutHeaders)
{
    const auto mail = MakeMail({"", ""});
    EXPECT_TRUE(MatchFilterRules({}, *mail));
    EXPECT_FALSE(Rule(0, u"shop", TFilterRuleItem::ftNotFound).IsMatch(*mail)) << "no address: the test fails";
    EXPECT_TRUE(Rule(2, u"shop", TFilterRuleItem::ftNotFound).IsMatch(*mail));
}

// Line head means the very start of the body, not the start of a line in it. The first empty line
// ends the header and the second is body, so "text" stands on the body's second line and is found
// only without the line-head option.
TEST(FilterRuleMatch, BodyThatStartsWithAnEmptyLineNeverMatchesAtLineHead)
{
    const auto mail = MakeMail({"Subject: x", "", "", "text"});
    EXPECT_FALSE(Rule(6, u"text", TFilterRuleItem::ftFound, false, true).IsMatch(*mail));
    EXPECT_TRUE(Rule(6, u"text").IsMatch(*mail));
}

// Ignoring case must go beyond ASCII. The subject is given as raw UTF-8 bytes, with the charset
// declared in Content-Type, and the same rule is run without and with case.
TEST(FilterRuleMatch, CaseIsIgnoredForFullWidthLettersToo)
{
    const auto mail
        = MakeMail({"Content-Type: text/plain; charset=UTF-8", "Subject: \xEF\xBD\x81\xEF\xBD\x82", "", ""});
    EXPECT_TRUE(Rule(2, u"ＡＢ").IsMatch(*mail));
    EXPECT_FALSE(Rule(2, u"ＡＢ", TFilterRuleItem::ftFound, true).IsMatch(*mail));
}

// A rule with children holds when its own test holds and at least one child does. Here the parent
// finds "order", but bank and carol both fail; adding bob turns the result to true.
TEST(FilterRuleMatch, ChildrenNarrowAndSiblingsWiden)
{
    const auto mail = SampleMail();
    TFilterRuleItem parent = Rule(2, u"order");
    parent.GetItems().push_back(Rule(0, u"bank"));
    parent.GetItems().push_back(Rule(1, u"carol"));
    EXPECT_FALSE(parent.IsMatch(*mail)) << "no child holds";
    parent.GetItems().push_back(Rule(1, u"bob"));
    EXPECT_TRUE(parent.IsMatch(*mail));

    // A child that holds can't rescue a parent that doesn't: bob is in the mail, "newsletter" is
    // not. In a list of top-level rules, one that holds is enough.
    TFilterRuleItem failingParent = Rule(2, u"newsletter");
    failingParent.GetItems().push_back(Rule(1, u"bob"));
    EXPECT_FALSE(failingParent.IsMatch(*mail));
    EXPECT_FALSE(MatchFilterRules({failingParent, Rule(0, u"bank")}, *mail));
    EXPECT_TRUE(MatchFilterRules({failingParent, Rule(0, u"bank"), Rule(0, u"shop")}, *mail));
}

// A pattern that can't be evaluated raises instead of counting as no match, and MatchFilterRules
// lets the exception through. In the second pattern the nested repeats can split 40 letters in a
// huge number of ways, and the closing "!" makes each of them fail.
TEST(FilterRuleMatch, BrokenOrRunawayPatternRaises)
{
    const auto mail = MakeMail({"Subject: " + std::string(40, 'a') + "!", "", ""});
    EXPECT_THROW(Rule(2, u"(", 0, false, false, true).IsMatch(*mail), ERegularExpressionError);
    EXPECT_THROW(MatchFilterRules({Rule(2, u"^(a+)+$", 0, false, false, true)}, *mail), ERegularExpressionError);
}

// The keyed form keeps an index outside the known kinds, here 99. The rule asks for "not found"
// (ft=1), which would hold if the kind were treated as a missing text, yet it must be false.
TEST(FilterRuleItem, UnknownKindNeverMatches)
{
    TFilterRuleItem rule;
    ASSERT_TRUE(rule.FromString(u"vr=1,hi=99,te=ORDER,ft=1,dc=0,lh=0,re=0"));
    EXPECT_EQ(rule.GetHeaderIndex(), 99);
    EXPECT_FALSE(rule.IsMatch(*SampleMail()));
    EXPECT_EQ(rule.GetHeaderCaption(), u"");
    EXPECT_EQ(rule.GetCaption(), u" ORDER");
}

// One trailing colon is dropped from a header name, so "X-Odd::" keeps one. Choosing a numbered
// kind clears the name, and a name passed with such a kind is ignored. SetType leaves the rule
// unchanged for values outside -1..23, as 24 and -2 show.
TEST(FilterRuleItem, TypeAndHeaderNameSetters)
{
    TFilterRuleItem rule(-1, u"X-Mailer:", u"t", 0, false, false, false);
    EXPECT_EQ(rule.GetHeaderName(), u"X-Mailer");
    EXPECT_EQ(rule.GetCaption(), u"X-Mailer: t");
    rule.SetHeaderName(u"X-Odd::");
    EXPECT_EQ(rule.GetHeaderName(), u"X-Odd:");
    rule.SetType(2);
    EXPECT_EQ(rule.GetHeaderIndex(), 2);
    EXPECT_EQ(rule.GetHeaderName(), u"");
    EXPECT_EQ(rule.GetCaption(), u"Subject: t");
    rule.SetType(24);
    rule.SetType(-2);
    EXPECT_EQ(rule.GetHeaderIndex(), 2);
    rule.SetHeaderName(u"");
    EXPECT_EQ(rule.GetHeaderCaption(), u"");
    EXPECT_EQ(TFilterRuleItem(4, u"ignored", u"", 0, false, false, false).GetHeaderName(), u"");
}

// True is written as -1, and an empty text or an unused header name is left out. A child's text
// contains commas, so it is quoted inside items=; that entry is then quoted as a whole, which
// doubles the inner quotes. Each further level doubles them again.
TEST(FilterRuleText, KeyedFormNestsChildrenAsQuotedItems)
{
    TFilterRuleItem rule = Rule(2, u"ORDER", 0, false, true);
    rule.GetItems().push_back(Rule(0, u"shop"));
    EXPECT_EQ(rule.ToString(),
              u"vr=1,hi=2,te=ORDER,ft=0,dc=0,lh=-1,re=0,\"items=\"\"vr=1,hi=0,te=shop,ft=0,dc=0,lh=0,re=0\"\"\"");

    const TFilterRuleItem named(-1, u"X-Mailer", u"", 1, true, false, true);
    EXPECT_EQ(named.ToString(), u"vr=1,hi=-1,he=X-Mailer,ft=1,dc=-1,lh=0,re=-1");
    TFilterRuleItem back;
    ASSERT_TRUE(back.FromString(named.ToString()));
    EXPECT_EQ(back, named);
    EXPECT_EQ(back.GetText(), u"");
}

// The grandchild's text holds quotes and a comma, so it passes through the quoting of every level
// and back.
TEST(FilterRuleText, ThreeLevelsReadBackEqual)
{
    TFilterRuleItem grandChild(-1, u"X-Note", u"a \"quoted\", text", 0, true, true, false);
    TFilterRuleItem child = Rule(1, u"bob");
    child.GetItems().push_back(grandChild);
    child.GetItems().push_back(Rule(6, u"二行目"));
    TFilterRuleItem rule = Rule(2, u"注文 内容", 1);
    rule.GetItems().push_back(child);
    rule.GetItems().push_back(Rule(5, u"x", 0, false, false, true));

    TFilterRuleItem back;
    ASSERT_TRUE(back.FromString(rule.ToString()));
    EXPECT_EQ(back, rule);
    back.GetItems()[0].GetItems()[0].SetText(u"other");
    EXPECT_NE(back, rule) << "children are compared too";
}

// Six items are required: kind, header name, text, find type, case and line head. Further items
// are children, each in either form; a child that can't be read, like "1,2", is dropped without
// failing its parent.
TEST(FilterRuleText, PositionalFormOfOlderFiles)
{
    TFilterRuleItem rule;
    ASSERT_TRUE(rule.FromString(u"2,,ORDER,0,0,-1"));
    EXPECT_EQ(rule, Rule(2, u"ORDER", 0, false, true));

    TFilterRuleItem withChildren;
    ASSERT_TRUE(withChildren.FromString(u"99,X-Shop,ORDER,1,True,false,\"0,,shop,0,0,0\",\"1,2\","
                                        u"\"vr=1,hi=1,te=bob,ft=0,dc=0,lh=0,re=0\""));
    EXPECT_EQ(withChildren.GetHeaderIndex(), -1) << "a kind outside -1..23 leaves a named-header rule";
    EXPECT_EQ(withChildren.GetHeaderName(), u"X-Shop");
    EXPECT_TRUE(withChildren.GetDiscriminateCase());
    EXPECT_FALSE(withChildren.GetLineHead());
    ASSERT_EQ(withChildren.GetItems().size(), 2u) << "the child of two items is no rule";
    EXPECT_EQ(withChildren.GetItems()[0], Rule(0, u"shop"));
    EXPECT_EQ(withChildren.GetItems()[1], Rule(1, u"bob"));

    TFilterRuleItem tooShort;
    EXPECT_FALSE(tooShort.FromString(u"2,,ORDER,0,0"));
    EXPECT_FALSE(tooShort.FromString(u""));
}

// A find type that is no number reads as 0, while a flag accepts a number (2 is true, 0.0 is
// false) or a true/false word. Any other flag text, or a keyed flag that is absent, raises, unlike
// a text with too few items, for which FromString returns false.
TEST(FilterRuleText, EntryNamesIgnoreCaseAndFlagsMustBeBooleans)
{
    TFilterRuleItem rule;
    ASSERT_TRUE(rule.FromString(u"VR=1,HI=0,TE=shop,FT=x,DC=2,LH=FALSE,RE=0.0"));
    EXPECT_EQ(rule, Rule(0, u"shop", 0, true, false, false));

    for (const char16_t* text :
         {u"vr=1,hi=2,te=x,ft=0,dc=yes,lh=0,re=0", u"vr=1,hi=2,te=x,ft=0,lh=0,re=0", u"2,,x,0,0,maybe"}) {
        SCOPED_TRACE(Utf16ToUtf8(text));
        TFilterRuleItem bad;
        EXPECT_THROW(bad.FromString(text), EConvertError);
    }
}

// Loading keeps the order of the indexes and passes over gaps: without FILTER_RULE1, rules 0 and 2
// remain. An entry that can't be read, like "1,2", is skipped the same way.
TEST(FilterRuleList, IniRoundTripSkipsMissingKeys)
{
    TMemIniFile ini("/nonexistent/rules.ini");
    TFilterRuleItem first = Rule(2, u"ORDER");
    first.GetItems().push_back(Rule(0, u"shop"));
    const std::vector<TFilterRuleItem> rules{first, Rule(6, u"x"), Rule(1, u"bob", 1)};
    SaveFilterRulesToIni(ini, u"POP3", rules);
    EXPECT_EQ(ini.ReadString(u"POP3", u"FILTER_RULE_COUNT", u""), u"3");
    EXPECT_EQ(ini.ReadString(u"POP3", u"FILTER_RULE2", u""), rules[2].ToString());
    EXPECT_EQ(LoadFilterRulesFromIni(ini, u"pop3"), rules);

    ini.DeleteKey(u"POP3", u"FILTER_RULE1");
    EXPECT_EQ(LoadFilterRulesFromIni(ini, u"POP3"), (std::vector<TFilterRuleItem>{rules[0], rules[2]}));
    ini.WriteString(u"POP3", u"FILTER_RULE0", u"1,2");
    EXPECT_EQ(LoadFilterRulesFromIni(ini, u"POP3"), (std::vector<TFilterRuleItem>{rules[2]}));
    EXPECT_TRUE(LoadFilterRulesFromIni(ini, u"OTHER").empty());
}

// A count of 2 covers indexes 0 and 1, so FILTER_RULE2 is left out although it exists. Key names
// ignore case, but FILTER_RULE01 is not index 1, and even the huge count doesn't bring it in.
TEST(FilterRuleList, CountLimitsTheKeysRead)
{
    TMemIniFile ini("/nonexistent/rules.ini");
    ini.SetText(u"[S]\nFILTER_RULE_COUNT=2\nFILTER_RULE0=2,,a,0,0,0\nFILTER_RULE2=2,,c,0,0,0\n"
                u"filter_rule1=2,,b,0,0,0\nFILTER_RULE01=2,,z,0,0,0\n");
    EXPECT_EQ(LoadFilterRulesFromIni(ini, u"S"), (std::vector<TFilterRuleItem>{Rule(2, u"a"), Rule(2, u"b")}));

    ini.WriteString(u"S", u"FILTER_RULE_COUNT", u"2147483647");
    EXPECT_EQ(LoadFilterRulesFromIni(ini, u"S").size(), 3u) << "a damaged count reads the keys that are there";
    ini.WriteString(u"S", u"FILTER_RULE_COUNT", u"-3");
    EXPECT_TRUE(LoadFilterRulesFromIni(ini, u"S").empty());
}

} // namespace
