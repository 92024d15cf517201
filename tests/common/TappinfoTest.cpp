/*
 * Checks that TAppInfo::GetVersionInfo returns the same strings as TkAppInfo, where fields are
 * reached by number, and that the keys tested index their own words in KeyWordStr.
 */
#include "common/Tappinfo.h"

#include "common/Tkappinfo.h"

#include <gtest/gtest.h>

namespace {
using TAppInfo::TVerResourceKey;

TEST(AppInfo, ValuesOfTheProgramsVersionInformation)
{
    const TkAppInfo info;
    EXPECT_EQ(TAppInfo::GetVersionInfo(TVerResourceKey::vrFileVersion), info.GetValue(3));
    // Two empty strings would also be equal, so the comparison above needs this.
    EXPECT_FALSE(TAppInfo::GetVersionInfo(TVerResourceKey::vrFileVersion).empty());
    EXPECT_EQ(TAppInfo::GetVersionInfo(TVerResourceKey::vrComments), info.GetValue(0));
    EXPECT_EQ(TAppInfo::GetVersionInfo(TVerResourceKey::vrLegalTrademarks), info.GetValue(6));
    EXPECT_EQ(TAppInfo::GetVersionInfo(TVerResourceKey::vrProductVersion), info.GetValue(10));
    EXPECT_EQ(TAppInfo::GetVersionInfo(TVerResourceKey::vrSpecialBuild), u"");
}

TEST(AppInfo, KeyWords)
{
    // The enum value is the array index, so both must keep the same order.
    EXPECT_EQ(std::u16string(TAppInfo::KeyWordStr[static_cast<int>(TVerResourceKey::vrComments)]), u"Comments");
    EXPECT_EQ(std::u16string(TAppInfo::KeyWordStr[static_cast<int>(TVerResourceKey::vrLegalTrademarks)]),
              u"LegalTrademarks");
    EXPECT_EQ(std::u16string(TAppInfo::KeyWordStr[static_cast<int>(TVerResourceKey::vrSpecialBuild)]), u"SpecialBuild");
}
} // namespace
