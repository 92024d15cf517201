/*
 * Compiles patterns over UTF-16 text and checks matching, groups, replacement and errors, mostly
 * through tables of named cases. Bad patterns fail in the constructor, and searches that grow
 * without bound fail while matching, both as ERegularExpressionError. A subject is allowed to be
 * malformed UTF-16, but a pattern is not.
 */
#include "platform/regex/Tregex.h"

#include "base/Exception.h"

#include <gtest/gtest.h>

namespace {
using enum TRegExOption;

struct TMatchCase
{
    const char* name;
    std::u16string_view pattern;
    TRegExOptions options;
    std::u16string_view subject;
    bool matches;
    std::u16string_view value;
};

// Each option stands beside a case without it, so the default is fixed too. The supplementary
// character takes two UTF-16 units, yet ^.$ must match it as one. With roNotEmpty, x* passes over
// the empty matches at "a" and "b" in "abxxc" and gives "xx".
const TMatchCase kMatchCases[] = {
    {"plain", u"b+", {}, u"abbbc", true, u"bbb"},
    {"no_match", u"x", {}, u"abc", false, u""},
    {"case_sensitive_by_default", u"ABC", {}, u"abc", false, u""},
    {"ignore_case", u"ABC", {roIgnoreCase}, u"xabc", true, u"abc"},
    {"ignore_case_fullwidth", u"ＡＢＣ", {roIgnoreCase}, u"ａｂｃ", true, u"ａｂｃ"},
    {"dot_stops_at_line_feed", u"a.b", {}, u"a\nb", false, u""},
    {"single_line_dot_takes_line_feed", u"a.b", {roSingleLine}, u"a\nb", true, u"a\nb"},
    {"caret_at_text_start_only", u"^b", {}, u"a\nb", false, u""},
    {"multi_line_caret_at_line_start", u"^b", {roMultiLine}, u"a\nb", true, u"b"},
    {"pattern_space", u"a b c", {roIgnorePatternSpace}, u"abc", true, u"abc"},
    {"japanese_subject",
     u"ストア「.+」でのご注文.+",
     {},
     u"【ストア「花屋」でのご注文】確認",
     true,
     u"ストア「花屋」でのご注文】確認"},
    {"supplementary_character_is_one_dot", u"^.$", {}, u"\U00020BB7", true, u"\U00020BB7"},
    {"empty_match", u"x*", {}, u"abc", true, u""},
    {"not_empty_skips_empty_match", u"x*", {roNotEmpty}, u"abxxc", true, u"xx"},
};

TEST(TRegEx, MatchesWithOptions)
{
    for (const TMatchCase& c : kMatchCases) {
        SCOPED_TRACE(c.name);
        const TRegEx regex(c.pattern, c.options);
        const TRegExMatch match = regex.Match(c.subject);
        EXPECT_EQ(match.Success, c.matches);
        EXPECT_EQ(match.Value, c.value);
        // IsMatch must agree with Match for every case, the empty match included, where Success is
        // true although Value is empty.
        EXPECT_EQ(regex.IsMatch(c.subject), c.matches);
    }
}

TEST(TRegEx, GivesGroupsAndPosition)
{
    const TRegEx regex(u"(\\d+)(x)?-(\\d+)");
    const TRegExMatch match = regex.Match(u"ab12-34 56-78");
    ASSERT_TRUE(match.Success);
    // Positions count from 1: in "ab12-34" the match starts at the third character. That leaves 0
    // free to mean no match.
    EXPECT_EQ(match.Index, 3u);
    EXPECT_EQ(match.Length, 5u);
    EXPECT_EQ(regex.GroupCount(), 3u);
    // Groups holds the whole match first, so it has one entry more than GroupCount. The optional
    // (x) took no part and stays as an empty text, which keeps the later groups at their numbers.
    const std::vector<std::u16string> expected{u"12-34", u"12", u"", u"34"};
    EXPECT_EQ(match.Groups, expected);
}

TEST(TRegEx, ExplicitCaptureLeavesOnlyNamedGroups)
{
    // The plain (a) still has to match but no longer captures, so the named group becomes number
    // 1.
    const TRegEx regex(u"(a)(?<n>b)", {roExplicitCapture});
    EXPECT_EQ(regex.GroupCount(), 1u);
    EXPECT_EQ(regex.Match(u"ab").Groups, (std::vector<std::u16string>{u"ab", u"b"}));
}

TEST(TRegEx, NoMatchHasNoGroups)
{
    const TRegExMatch match = TRegEx(u"(a)").Match(u"b");
    EXPECT_FALSE(match.Success);
    EXPECT_EQ(match.Index, 0u);
    EXPECT_TRUE(match.Groups.empty());
}

struct TReplaceCase
{
    const char* name;
    std::u16string_view subject;
    std::u16string_view pattern;
    std::u16string_view replacement;
    std::u16string_view expected;
};

// The number case gives one comma only: the greedy first group takes 1234 and leaves 567, and the
// result is not searched again. Braces keep "${1}1" from being read as group 11. An empty match
// counts before each character and at the end, so "ab" becomes "-a-b-".
const TReplaceCase kReplaceCases[] = {
    {"every_match", u"a1b22c", u"\\d+", u"#", u"a#b#c"},
    {"group_reference", u"1234567", u"([-+]?\\d+)(\\d\\d\\d)", u"$1,$2", u"1234,567"},
    {"braced_reference", u"ab", u"(a)", u"${1}1", u"a1b"},
    {"dollar_escape", u"a", u"a", u"$$", u"$"},
    {"unset_group_is_empty", u"ab", u"(x)?b", u"[$1]", u"a[]"},
    {"unknown_group_is_empty", u"ab", u"b", u"[$5]", u"a[]"},
    {"empty_subject", u"", u"a", u"b", u""},
    {"empty_matches", u"ab", u"x*", u"-", u"-a-b-"},
};

TEST(TRegEx, ReplacesAll)
{
    for (const TReplaceCase& c : kReplaceCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TRegEx::Replace(c.subject, c.pattern, c.replacement), c.expected);
    }
}

TEST(TRegEx, ReplaceResultFarLongerThanSubject)
{
    // 1000 characters grow to 10000, so a result buffer sized after the subject has to be enlarged
    // without losing or repeating text.
    const std::u16string subject(1000, u'a');
    std::u16string expected;
    for (int i = 0; i < 1000; ++i)
        expected += u"bbbbbbbbbb";
    EXPECT_EQ(TRegEx::Replace(subject, u"a", u"bbbbbbbbbb"), expected);
}

TEST(TRegEx, BadPatternRaisesWithOffset)
{
    for (const std::u16string_view pattern : {u"(abc", u"[a-", u"a{2,1}", u"\\"}) {
        // Copying the characters one by one into a narrow string is right only because these
        // patterns are plain ASCII.
        SCOPED_TRACE(std::string(pattern.begin(), pattern.end()));
        try {
            TRegEx regex(pattern);
            ADD_FAILURE() << "compiled";
        } catch (const ERegularExpressionError& e) {
            // rfind with position 0 can match at the start only, so this tests for a prefix.
            EXPECT_EQ(e.Message().rfind(u"正規表現に誤りがあります: ", 0), 0u) << e.what();
            EXPECT_NE(e.Message().find(u"(位置 "), std::u16string::npos) << e.what();
        }
    }
}

TEST(TRegEx, LoneSurrogateInPatternRaises)
{
    const std::u16string pattern{u'a', char16_t(0xD800)};
    EXPECT_THROW(TRegEx{pattern}, ERegularExpressionError);
}

TEST(TRegEx, LoneSurrogatesInSubjectNeverFail)
{
    const std::u16string subject{u'a', char16_t(0xDC00), u'b', char16_t(0xD800)};
    const TRegEx any(u".");
    EXPECT_EQ(any.Match(subject).Value, u"a");
    // The dot does not match a lone surrogate, so both are copied unchanged and only "a" and "b"
    // are replaced. For the same reason "a.b" finds nothing below.
    EXPECT_EQ(any.Replace(subject, u"x"), (std::u16string{u'x', char16_t(0xDC00), u'x', char16_t(0xD800)}));
    EXPECT_TRUE(TRegEx(u"b").IsMatch(subject));
    EXPECT_FALSE(TRegEx(u"a.b").IsMatch(subject));
    const std::u16string only{char16_t(0xD800)};
    EXPECT_FALSE(any.IsMatch(only));
}

TEST(TRegEx, RunawayPatternStopsWithError)
{
    // The 40 letters can be split among the nested repeats in a huge number of ways, and the "!"
    // makes every one of them fail. Without a limit the search would practically never end.
    const std::u16string subject = std::u16string(40, u'a') + u"!";
    const TRegEx regex(u"^(a+)+$");
    try {
        regex.IsMatch(subject);
        ADD_FAILURE() << "matched";
    } catch (const ERegularExpressionError& e) {
        EXPECT_EQ(e.Message(), u"正規表現の照合が処理の上限に達したため中止しました。パターンを見直してください。");
    }
    EXPECT_THROW(regex.Replace(subject, u""), ERegularExpressionError);
}

TEST(TRegEx, DeepRecursionStopsWithError)
{
    // Each bracket makes group 1 call itself once more, so two million of them ask for nesting
    // that deep. It must end in an exception and not in a crash from lack of stack.
    const std::u16string subject(2000000, u'(');
    EXPECT_THROW(TRegEx(u"^(\\((?1)*\\)|[^()])*$").IsMatch(subject), ERegularExpressionError);
}

TEST(TRegEx, MovesOwnership)
{
    TRegEx first(u"a");
    TRegEx second(std::move(first));
    EXPECT_TRUE(second.IsMatch(u"a"));
    // Assigning to an object that has been moved from must make it usable again.
    first = TRegEx(u"b");
    EXPECT_TRUE(first.IsMatch(u"b"));
}
} // namespace
