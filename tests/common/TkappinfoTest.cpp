/*
 * Checks TkAppInfo both with the values built into the program and with values handed to its
 * constructor, reading them back by index through GetValue.
 */
#include "common/Tkappinfo.h"

#include "base/Exception.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace {
// Positions in the value table, with gaps where no test needs the entry. They must follow the
// order TkAppInfo uses.
enum TIndex
{
    kComments = 0,
    kCompanyName = 1,
    kFileVersion = 3,
    kLegalCopyright = 5,
    kPrivateBuild = 8,
    kProductVersion = 10,
};

std::string Ascii(const std::u16string& text)
{
    // Narrows character by character, which is enough for the digits and dots of a version.
    return std::string(text.begin(), text.end());
}
} // namespace

TEST(TkAppInfo, CarriesTheProjectVersion)
{
    const TkAppInfo info;
    const std::u16string version = info.GetValue(kFileVersion);
    EXPECT_TRUE(std::regex_match(Ascii(version), std::regex(R"(\d+\.\d+\.\d+(\.\d+)?)"))) << Ascii(version);
    EXPECT_EQ(info.GetValue(kProductVersion), version);
}

TEST(TkAppInfo, GivesTheValuesTheAboutBoxShows)
{
    const TkAppInfo info;
    EXPECT_FALSE(info.GetValue(kLegalCopyright).empty());
    EXPECT_FALSE(info.GetValue(kComments).empty());
    EXPECT_EQ(info.GetValue(kCompanyName), u"Brenlow");
}

TEST(TkAppInfo, MissingValueOrIndexGivesEmptyText)
{
    const TkAppInfo info;
    EXPECT_EQ(info.GetValue(kPrivateBuild), u"");
    // The nearest indexes outside the table on either side, 0 to 10 being valid, and one far
    // beyond.
    for (const int index : {-1, 11, 1000}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(info.GetValue(index), u"");
    }
}

TEST(TkAppInfo, KeepsEachValueUnderItsIndex)
{
    TkAppInfo::TValues values;
    // Gives every entry another letter, "value A", "value B" and so on, so two swapped entries
    // would show.
    for (int i = 0; i < TkAppInfo::kValueCount; ++i)
        values[static_cast<std::size_t>(i)] = u"value " + std::u16string(1, static_cast<char16_t>(u'A' + i));
    const TkAppInfo info(values);
    for (int i = 0; i < TkAppInfo::kValueCount; ++i)
        EXPECT_EQ(info.GetValue(i), values[static_cast<std::size_t>(i)]);
}

TEST(TkAppInfo, BuildWithoutVersionRaisesTheMessage)
{
    TkAppInfo::TValues values;
    // Only the comment is filled, so the constructor finds no version and raises before there is
    // an object.
    values[kComments] = u"comment only";
    try {
        TkAppInfo info(values);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"バージョン情報を取得できません");
    }
}
