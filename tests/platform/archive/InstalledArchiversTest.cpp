/*
 * Loads archiver libraries by DLL name, looks up their entry points and runs a command as a caller
 * of the DLL would. Failures show as a null pointer, or as a non-zero result with a message in the
 * caller's buffer.
 */
#include "platform/archive/InstalledArchivers.h"

#include "support/TestTempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

TEST(ArchiverLibraries, EntryPointsByName)
{
    const auto zip = InstalledArchiverLibraries().Load(u"unzip32.dll");
    ASSERT_NE(zip, nullptr);
    EXPECT_EQ(zip->Name(), u"UNZIP32.DLL");
    EXPECT_NE(zip->FindCommand("UnZip"), nullptr);
    EXPECT_NE(zip->FindCheckArchive("UnZipCheckArchive"), nullptr);
    EXPECT_NE(zip->FindGetVersion("UnZipGetVersion"), nullptr);
    // Each library answers only to its own entry point names.
    EXPECT_EQ(zip->FindCommand("Unlha"), nullptr);
    EXPECT_EQ(zip->FindGetVersion("UnZipVersion"), nullptr);
    EXPECT_EQ(InstalledArchiverLibraries().Load(u"UNRAR32.DLL"), nullptr);
}

TEST(ArchiverLibraries, CommandResultAndOutput)
{
    TTestTempFolder folder;
    const auto tar = InstalledArchiverLibraries().Load(u"TAR32.DLL");
    const TArchiverCommand command = tar->FindCommand("Tar");
    std::array<char, 1024> output{};
    EXPECT_NE(command(0, "-t a.tar", output.data(), output.size()), 0);
    EXPECT_STREQ(output.data(), "コマンドが正しくありません。");
    EXPECT_NE(command(0, "-x a.tar out/ *.txt", output.data(), output.size()), 0);
    EXPECT_STREQ(output.data(), "対応していないファイルの指定です: *.txt");
    const std::string missing = "-x " + (folder / "missing.tar").string() + " " + folder.Path().string() + "/";
    // A size of 8 leaves 7 bytes beside the terminator: two characters of three bytes take 6, and
    // a third doesn't fit.
    EXPECT_NE(command(0, missing.c_str(), output.data(), 8), 0);
    EXPECT_STREQ(output.data(), "書庫") << "cut to the buffer, never inside a character";
}

} // namespace
