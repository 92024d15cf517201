/*
 * Reads and writes the three CSV outputs of a project, Order, Item and Cancel, through ini texts
 * held in memory, and checks which of them a run would write. FromText turns a literal into an ini
 * for LoadFromIni, SaveToIni is checked through the text it produces, and GetCsvOutputs turns the
 * settings into the list for the run. An output with an empty path is stored like the others but
 * left out of that list.
 */
#include "app/Ttirovacsvsavetype.h"

#include "common/Tmeminifile.h"

#include <gtest/gtest.h>

namespace {
TMemIniFile FromText(std::u16string_view text)
{
    TMemIniFile ini("");
    ini.SetText(text);
    return ini;
}

TEST(TirovaCsvSaveType, MissingSectionGivesThreeOutputsThatWriteNothing)
{
    const TTirovaCsvSaveType saveType = TTirovaCsvSaveType::LoadFromIni(FromText(u""), u"CsvSaveType");
    for (const auto* output : {&saveType.Order, &saveType.Item, &saveType.Cancel}) {
        EXPECT_EQ(output->Path, u"");
        EXPECT_EQ(output->Encoding, 0);
        EXPECT_TRUE(output->IsNew);
    }
    EXPECT_EQ(saveType, TTirovaCsvSaveType());
    EXPECT_TRUE(saveType.GetCsvOutputs().empty());
}

TEST(TirovaCsvSaveType, OnlyEncodingOneIsUtf8)
{
    // Only 1 selects code page 65001. Values outside the known range, such as 2 and -1, give 0
    // just as 0 does, without an error.
    for (const auto& [encoding, codePage] : {std::pair{0, 0}, {1, 65001}, {2, 0}, {-1, 0}}) {
        SCOPED_TRACE(encoding);
        TTirovaCsvSaveType::TSaveType output;
        output.Encoding = encoding;
        EXPECT_EQ(output.GetCodePage(), codePage);
    }
}

TEST(TirovaCsvSaveType, ReadsEachKeyWithItsDefault)
{
    // The key itemencoding shows that names match without regard to case. Keys that are absent or
    // unreadable take the default of their field, so CancelIsNew=yes gives true because true is
    // the default.
    const TTirovaCsvSaveType saveType = TTirovaCsvSaveType::LoadFromIni(FromText(u"[CsvSaveType]\r\n"
                                                                                 u"OrderIsNew=0\r\n"
                                                                                 u"OrderPath=/out/注文.csv\r\n"
                                                                                 u"itemencoding=1\r\n"
                                                                                 u"CancelEncoding=x\r\n"
                                                                                 u"CancelIsNew=yes\r\n"),
                                                                        u"CsvSaveType");
    EXPECT_FALSE(saveType.Order.IsNew);
    EXPECT_EQ(saveType.Order.Path, u"/out/注文.csv");
    EXPECT_EQ(saveType.Item.Encoding, 1);
    EXPECT_TRUE(saveType.Item.IsNew);
    EXPECT_EQ(saveType.Cancel.Encoding, 0) << "unreadable";
    EXPECT_TRUE(saveType.Cancel.IsNew) << "unreadable";
}

TEST(TirovaCsvSaveType, WritesNineKeysAndReadsThemBack)
{
    TTirovaCsvSaveType saveType;
    saveType.Order = {u"/out/order.csv", 0, false};
    saveType.Item = {u"/out/item file.csv", 1, true};
    // The encoding 2 is stored and read back unchanged, although GetCodePage treats it like 0. The
    // empty path is still written as a key, which keeps the count at nine.
    saveType.Cancel = {u"", 2, false};
    TMemIniFile ini("");
    saveType.SaveToIni(ini, u"CsvSaveType");
    EXPECT_EQ(ini.GetText(),
              u"[CsvSaveType]\r\nOrderPath=/out/order.csv\r\nOrderEncoding=0\r\nOrderIsNew=0\r\n"
              u"ItemPath=/out/item file.csv\r\nItemEncoding=1\r\nItemIsNew=1\r\n"
              u"CancelPath=\r\nCancelEncoding=2\r\nCancelIsNew=0\r\n\r\n");
    EXPECT_EQ(TTirovaCsvSaveType::LoadFromIni(ini, u"CsvSaveType"), saveType);

    TTirovaCsvSaveType other = saveType;
    other.Item.Path = u"/OUT/item file.csv";
    EXPECT_FALSE(other == saveType) << "the path compares with case";
}

TEST(TirovaCsvSaveType, RunWritesTheOutputsWhosePathIsSet)
{
    TTirovaCsvSaveType saveType;
    saveType.Order = {u"/out/order.csv", 0, false};
    saveType.Cancel = {u"/out/cancel.csv", 1, true};
    // Item has no path and is skipped, so Cancel moves up to index 1. The Encoding values 0 and 1
    // arrive here already turned into the code pages 0 and 65001.
    const std::vector<TCsvOutput> outputs = saveType.GetCsvOutputs();
    ASSERT_EQ(outputs.size(), 2u);
    EXPECT_EQ(outputs[0].kind, TCsvOutput::TKind::ckOrder);
    EXPECT_EQ(outputs[0].path, u"/out/order.csv");
    EXPECT_EQ(outputs[0].codePage, 0);
    EXPECT_FALSE(outputs[0].isNew);
    EXPECT_EQ(outputs[1].kind, TCsvOutput::TKind::ckCancel);
    EXPECT_EQ(outputs[1].codePage, 65001);
    EXPECT_TRUE(outputs[1].isNew);
}
} // namespace
