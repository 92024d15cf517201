/*
 * Feeds command lines to the splitter and compares the resulting argument lists, and expects the
 * WOW64 query to answer false. The table holds both halves of a case, the raw line and the
 * arguments it must give, so a new rule is tested by adding a row. The first argument, the
 * program, follows other quoting rules than those after it.
 */
#include "common/TutilityProcess.h"

#include "base/Utf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
struct TCommandLineCase
{
    const char* name;
    const char16_t* line;
    std::vector<std::u16string> args;
};

// GoogleTest looks this up through the struct's namespace, so it has to stay beside the type;
// without it a failure would dump the struct's bytes.
void PrintTo(const TCommandLineCase& c, std::ostream* os)
{
    *os << c.name;
}

// Before a quote, backslashes halve: three and a quote give one backslash and a literal quote,
// four and a quote give two and the quote opens or closes. In the program part a backslash never
// escapes and only a leading quote counts.
const TCommandLineCase kCases[] = {
    {"empty", u"", {}},
    {"quoted_program_with_blank",
     u"\"C:\\Program Files\\app.exe\" -a \"b c\"",
     {u"C:\\Program Files\\app.exe", u"-a", u"b c"}},
    {"plain_words", u"app.exe a b", {u"app.exe", u"a", u"b"}},
    {"tabs_and_runs_of_blanks", u"app.exe\ta  \t b   ", {u"app.exe", u"a", u"b"}},
    {"backslashes_without_quote_stay", u"app.exe a\\\\\\b d\"e f\"g h", {u"app.exe", u"a\\\\\\b", u"de fg", u"h"}},
    {"odd_backslashes_escape_the_quote", u"app.exe a\\\\\\\"b c d", {u"app.exe", u"a\\\"b", u"c", u"d"}},
    {"even_backslashes_halve_and_quote", u"app.exe a\\\\\\\\\"b c\" d e", {u"app.exe", u"a\\\\b c", u"d", u"e"}},
    {"trailing_backslash_in_quotes", u"app.exe \"C:\\dir\\\\\" x", {u"app.exe", u"C:\\dir\\", u"x"}},
    {"folder_path_without_quotes", u"app.exe C:\\dir\\ y", {u"app.exe", u"C:\\dir\\", u"y"}},
    {"empty_argument", u"app.exe a \"\" b", {u"app.exe", u"a", u"", u"b"}},
    {"empty_last_argument", u"app.exe \"\"", {u"app.exe", u""}},
    {"doubled_quote_inside_quotes", u"app.exe \"a\"\"b\"", {u"app.exe", u"a\"b"}},
    {"doubled_quote_outside_quotes", u"app.exe a\"\"b", {u"app.exe", u"ab"}},
    {"tripled_quotes", u"app.exe \"\"\"a b\"\"\"", {u"app.exe", u"\"a", u"b\""}},
    {"quotes_glue_parts", u"app.exe a\"b c\"d", {u"app.exe", u"ab cd"}},
    {"unterminated_quote", u"app.exe \"a b", {u"app.exe", u"a b"}},
    {"program_ends_at_its_quote", u"\"a b\"c d", {u"a b", u"c", u"d"}},
    {"program_takes_quotes_as_they_stand", u"a\"b c", {u"a\"b", u"c"}},
    {"program_keeps_its_backslashes", u"\"C:\\dir\\\" x", {u"C:\\dir\\", u"x"}},
    {"program_quote_never_closed", u"\"C:\\a b", {u"C:\\a b"}},
    {"only_blanks", u"   ", {u""}},
    {"blank_before_arguments", u" a", {u"", u"a"}},
    {"japanese", u"\"C:\\ツール\\変換.exe\" /f:\"受注 一覧.csv\"", {u"C:\\ツール\\変換.exe", u"/f:受注 一覧.csv"}},
};

class ParseCommandLine : public ::testing::TestWithParam<TCommandLineCase>
{
};

TEST_P(ParseCommandLine, SplitsByTheWindowsRules)
{
    EXPECT_EQ(TUtility::ParseCommandLine(GetParam().line), GetParam().args);
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Common, ParseCommandLine, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProcessUtility, NeverA32BitProcessOnWindows)
{
    EXPECT_FALSE(TUtility::IsWOW64());
}
} // namespace
