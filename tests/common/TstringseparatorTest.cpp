/*
 * Checks that TStringSeparator cuts a text into its non-empty pieces and raises EListError for an
 * index outside them; Tokens gathers the pieces through GetCount and GetItem so that a case can
 * compare them as one list.
 */
#include "common/Tstringseparator.h"

#include "base/Exception.h"

#include <gtest/gtest.h>

namespace {
std::vector<std::u16string> Tokens(const TStringSeparator& separator)
{
    std::vector<std::u16string> tokens;
    for (int i = 0; i < separator.GetCount(); ++i)
        tokens.push_back(separator.GetItem(i));
    return tokens;
}

TEST(TStringSeparator, CutsAtRunsOfSeparators)
{
    struct TCase
    {
        const char* name;
        std::u16string_view text;
        std::u16string_view separators;
        std::vector<std::u16string> expected;
    };
    // The separators are a set of single characters: " a,b ;c" with " ,;" gives a, b and c, and
    // the blank and semicolon side by side leave no empty piece between b and c.
    const TCase cases[] = {
        {"outlook_folder_path", u"\\a\\\\b\\", u"\\", {u"a", u"b"}},
        {"empty_text", u"", u"\\", {}},
        {"empty_separators", u"a\\b", u"", {u"a\\b"}},
        {"only_separators", u"\\\\", u"\\", {}},
        {"several_separators", u" a,b ;c", u" ,;", {u"a", u"b", u"c"}},
        {"japanese", u"受信トレイ\\注文", u"\\", {u"受信トレイ", u"注文"}},
        {"no_separator_found", u"abc", u",", {u"abc"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TStringSeparator separator(c.text, c.separators);
        EXPECT_EQ(Tokens(separator), c.expected);
    }
}

TEST(TStringSeparator, IndexOutsideRaisesListError)
{
    const TStringSeparator separator(u"a,b", u",");
    // The text has two pieces, so 2 is the first index past the end.
    EXPECT_THROW(separator.GetItem(2), EListError);
    EXPECT_THROW(separator.GetItem(-1), EListError);
    EXPECT_THROW(TStringSeparator(u"", u",").GetItem(0), EListError);
}
} // namespace
