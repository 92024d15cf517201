/*
 * Checks how the text of a request file becomes a TParamFile: sections and keys match without
 * regard to case, and a value that is absent or does not parse falls back to an empty string, 0 or
 * false. A table of raw file contents goes through one parameterised test, which writes each to
 * disk and reads it back. Separate tests cover an unreadable path, the extension's leading dot and
 * the target's wording.
 */
#include "fileverb/Tparamfile.h"

#include "base/Exception.h"
#include "support/TestTempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {
struct TParamCase
{
    const char* name;
    std::string bytes;
    TFileverb::TParamFile expected;
};

// The three numbers are IconIndex, TaskCommand and Close in that order, so CLOSE=1 with COMMAND=2
// and no icon index is expected as 0, 2, 1. A nonzero ALL counts as true: ALL=5 gives true, while
// ALL=true is no number and gives false.
const TParamCase kParamCases[] = {
    {"register_request",
     "[EXT]\r\nEXT=.TovrenR\r\nCOMMAND=\"/opt/tovren/tovren\" \"%1\"\r\nFILE_TYPE=TovrenR\r\n"
     "ICON_FILE=/opt/tovren/tovren\r\nICON_INDEX=2\r\n[TASK]\r\nCLOSE=1\r\nCOMMAND=1\r\n[USER]\r\nALL=1\r\n",
     {u".TovrenR", u"\"/opt/tovren/tovren\" \"%1\"", u"TovrenR", u"/opt/tovren/tovren", 2, 1, 1, true}},
    {"remove_request_has_defaults",
     "[EXT]\nEXT=TovrenR\n[TASK]\nCLOSE=1\nCOMMAND=2\n[USER]\nALL=0\n",
     {u".TovrenR", u"", u"", u"", 0, 2, 1, false}},
    {"empty_file", "", {u"", u"", u"", u"", 0, 0, 0, false}},
    {"names_without_case",
     "[ext]\next=tovrenr\n[Task]\nCommand=2\n[user]\nall=5\n",
     {u".tovrenr", u"", u"", u"", 0, 2, 0, true}},
    {"numbers_that_do_not_parse",
     "[EXT]\nICON_INDEX=abc\n[TASK]\nCLOSE=yes\nCOMMAND=\n[USER]\nALL=true\n",
     {u"", u"", u"", u"", 0, 0, 0, false}},
    {"ansi_code_page",
     "[EXT]\nEXT=.TovrenR\nFILE_TYPE=\x83\x76\x83\x8D\x83\x57\x83\x46\x83\x4E\x83\x67\n",
     {u".TovrenR", u"", u"プロジェクト", u"", 0, 0, 0, false}},
    {"utf8_with_bom",
     "\xEF\xBB\xBF[EXT]\nEXT=.TovrenR\nFILE_TYPE=注文メール変換\n",
     {u".TovrenR", u"", u"注文メール変換", u"", 0, 0, 0, false}},
    {"garbage_lines", "\x01\x02 no ini here\n=\n[", {u"", u"", u"", u"", 0, 0, 0, false}},
};

class ReadParamFile : public ::testing::TestWithParam<TParamCase>
{
};

TEST_P(ReadParamFile, GivesTheRequest)
{
    const TTestTempFolder folder;
    const std::filesystem::path file = folder / "request.ini";
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the read. Binary mode keeps line ends as given.
    std::ofstream(file, std::ios::binary) << GetParam().bytes;

    const TFileverb::TParamFile read = TFileverb::ReadParamFile(file);
    const TFileverb::TParamFile& expected = GetParam().expected;
    EXPECT_EQ(read.Ext, expected.Ext);
    EXPECT_EQ(read.Command, expected.Command);
    EXPECT_EQ(read.FileType, expected.FileType);
    EXPECT_EQ(read.IconFile, expected.IconFile);
    EXPECT_EQ(read.IconIndex, expected.IconIndex);
    EXPECT_EQ(read.TaskCommand, expected.TaskCommand);
    EXPECT_EQ(read.Close, expected.Close);
    EXPECT_EQ(read.AllUsers, expected.AllUsers);
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them unique, so
// new cases must be named accordingly.
INSTANTIATE_TEST_SUITE_P(Fileverb, ReadParamFile, ::testing::ValuesIn(kParamCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ParamFile, FileThatCannotBeReadRaises)
{
    const TTestTempFolder folder;
    // A folder exists but has no bytes to read, which must raise, unlike an empty file, which
    // gives the defaults.
    EXPECT_THROW((void)TFileverb::ReadParamFile(folder.Path()), Exception);
}

TEST(ParamFile, NormalizeExtPutsTheDotInFront)
{
    EXPECT_EQ(TFileverb::NormalizeExt(u"TovrenR"), u".TovrenR");
    EXPECT_EQ(TFileverb::NormalizeExt(u".TovrenR"), u".TovrenR");
    EXPECT_EQ(TFileverb::NormalizeExt(u""), u"");
    EXPECT_EQ(TFileverb::NormalizeExt(u"."), u".");
}

TEST(ParamFile, TargetName)
{
    EXPECT_EQ(TFileverb::TParamFile(u"x", u"", u"", u"", 0, 0, 0, true).GetTargetName(), u"すべてのユーザー");
    EXPECT_EQ(TFileverb::TParamFile(u"x", u"", u"", u"", 0, 0, 0, false).GetTargetName(), u"現在のユーザー");
}
} // namespace
