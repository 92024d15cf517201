/*
 * Checks the conversions between mail types, their positions in a selection list, their stored
 * numbers and their texts. Positions run from 0 to 5 and cover the types still supported; stored
 * numbers are a separate scale that also keeps retired types. The tests pin down how strict each
 * direction is: a bad position or stored number raises, while a type without a position falls back
 * to the first entry.
 */
#include "sources/Tmailtype.h"

#include "base/Exception.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(MailType, ListPositionsAndTypesMapBothWays)
{
    const struct
    {
        int Position;
        TMailType Type;
    } cases[] = {{0, mlEmlFolder},  {1, mlDbxFile},       {2, mlMboxFile},
                 {3, mlTextFolder}, {4, mlOutlookFolder}, {5, mlThunderbird}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Position);
        EXPECT_EQ(ComboIndexToMailType(c.Position), c.Type);
        // The empty function is allowed as the sink for warnings.
        EXPECT_EQ(MailTypeToComboIndex(c.Type, {}), c.Position);
    }
}

TEST(MailType, PositionOutsideTheListRaises)
{
    // -1 and 6 are the neighbours of the valid range 0 to 5.
    for (const int position : {-1, 6, 100}) {
        SCOPED_TRACE(position);
        try {
            ComboIndexToMailType(position);
            FAIL() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), u"予期せぬエラー(491)");
            EXPECT_EQ(e.HelpContext(), 0);
        }
    }
}

TEST(MailType, RetiredTypeWarnsAndSelectsTheFirstEntry)
{
    std::vector<std::u16string> warnings;
    // Warnings add up over both calls, so the sizes 1 and 2 below show that each call warns once.
    const auto collect = [&warnings](const std::u16string& message) { warnings.push_back(message); };

    EXPECT_EQ(MailTypeToComboIndex(mlEudoraMbx, collect), 0);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(warnings[0].starts_with(u"Eudoraのmbxファイルのサポートは終了しました。\n必要であれば、"
                                        u"旧バージョンをご利用ください。\n\n旧バージョンはホームページから"
                                        u"ダウンロードできます。\n"));
    EXPECT_TRUE(warnings[0].ends_with(u"/")) << "the last line is the download address";

    EXPECT_EQ(MailTypeToComboIndex(mlShuriken, collect), 0);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_TRUE(warnings[1].starts_with(u"Shuriken/Shuriken Pro形式のファイルのサポートは終了しました。"));
}

TEST(MailType, UnknownTypesSelectTheFirstEntrySilently)
{
    int calls = 0;
    // Retired types warn, but numbers that belong to no type must not.
    for (const TMailType type : {mlNone, 8, -5})
        EXPECT_EQ(MailTypeToComboIndex(type, [&calls](const std::u16string&) { ++calls; }), 0);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(MailTypeToComboIndex(mlEudoraMbx, {}), 0) << "no sink: nothing is shown";
}

TEST(MailType, GuideOfEachType)
{
    EXPECT_EQ(GetMailTypeGuide(mlEmlFolder),
              (TMailTypeGuide{38, u"変換するメールをコピーしたフォルダを指定してください。"}));
    EXPECT_EQ(GetMailTypeGuide(mlThunderbird),
              (TMailTypeGuide{186, u"変換するThunderbirdのメールファイルを指定してください。"}));
    // Types outside the list get a default-constructed guide, not an error.
    for (const TMailType type : {mlNone, mlShuriken, mlEudoraMbx, 8})
        EXPECT_EQ(GetMailTypeGuide(type), TMailTypeGuide{}) << type;
}

TEST(MailType, StoredNumbers)
{
    // The same type has position 5 in the list, so the two numbers must not be swapped.
    EXPECT_EQ(MailTypeToInt(mlThunderbird), 7);
    // An unknown type is stored as -1, which reads back as mlNone. The way back is stricter: other
    // unknown numbers raise.
    EXPECT_EQ(MailTypeToInt(9), -1);
    EXPECT_EQ(MailTypeToInt(mlNone), -1);
    EXPECT_EQ(IntToMailType(-1), mlNone);
    EXPECT_EQ(IntToMailType(4), mlEudoraMbx);
    for (const int value : {8, -2}) {
        try {
            IntToMailType(value);
            FAIL() << "no exception for " << value;
        } catch (const Exception& e) {
            EXPECT_EQ(e.HelpContext(), 1);
            EXPECT_EQ(e.Message(),
                      u"メールの処理方法が不正です。\nこのエラーはバグです。\n作者まで連絡していただけると喜びます。");
        }
    }
}

TEST(MailType, NamesWithPrefixAndSuffix)
{
    const std::vector<std::u16string> names = GetMailTypeNames(u"", u"から");
    ASSERT_EQ(names.size(), 6u);
    EXPECT_EQ(names.front(), u"メールをコピーしたフォルダ(EMLファイル)から");
    EXPECT_EQ(names.back(), u"Thunderbirdのメールから");
    // The names follow the list positions: 3 is mlTextFolder.
    EXPECT_EQ(GetMailTypeNames(u"[", u"]")[3], u"[テキストファイル]");
}

} // namespace
