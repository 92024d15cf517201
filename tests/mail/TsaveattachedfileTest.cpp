/*
 * Runs the three attachment writers against real temporary folders and checks the name each
 * settles on and the bytes it leaves on disk. A writer picks and claims its name while it is
 * constructed, so names can be compared before any data is written. Lines then go in through
 * WriteRawLine or WriteLine and Finish ends the output. Where the content is read back, an inner
 * scope destroys the writer first.
 */
#include "common/TfileutilsShell.h"
#include "mail/Tsaveattachedfilebase64.h"
#include "mail/Tsaveattachedfilenon.h"
#include "mail/Tsaveattachedfileuu.h"
#include "support/TestTempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {
namespace fs = std::filesystem;

// Binary mode keeps CR LF pairs as they are on disk. A file that cannot be opened reads as an
// empty string, so a missing file fails a comparison with expected text.
std::string ReadFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

std::u16string Folder(const TTestTempFolder& temp)
{
    return TFileUtils::FromPath(temp.Path());
}

std::u16string NameOf(const TSaveAttachedFile& writer)
{
    return TFileUtils::FromPath(TFileUtils::ToPath(writer.GetFileName()).filename());
}

TEST(SaveAttachedFile, Base64WriterDecodesEachCallOnItsOwn)
{
    TTestTempFolder temp;
    {
        TSaveAttachedFileBase64 writer(u"hello.txt", Folder(temp));
        EXPECT_EQ(writer.GetFileName(), Folder(temp) + u"/hello.txt");
        // "aGVs" decodes to "hel" and "bG8=" to "lo". Each is a complete group of four, so no bits
        // are carried between calls, and the empty line adds nothing.
        writer.WriteRawLine("aGVs");
        writer.WriteRawLine("");
        writer.WriteLine(u"bG8=");
        writer.Finish();
    }
    EXPECT_EQ(ReadFile(temp / "hello.txt"), "hello");
}

TEST(SaveAttachedFile, TakenNamesAreNumbered)
{
    TTestTempFolder temp;
    // The number goes in front of the last dot, or at the end when there is none. An empty name
    // stands for the folder itself, which already exists, so even the first writer is numbered.
    const struct
    {
        const char* name;
        std::u16string fileName;
        std::u16string first;
        std::u16string second;
        std::u16string third;
    } cases[] = {
        {"extension", u"report.pdf", u"report.pdf", u"report(2).pdf", u"report(3).pdf"},
        {"no_extension", u"readme", u"readme", u"readme(2)", u"readme(3)"},
        {"several_dots", u"a.b.c", u"a.b.c", u"a.b(2).c", u"a.b(3).c"},
        {"empty_name_is_the_folder", u"", u"(2)", u"(3)", u"(4)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All three writers are alive together and none has written a line: construction alone
        // must take the name.
        TSaveAttachedFileNon first(c.fileName, Folder(temp));
        TSaveAttachedFileNon second(c.fileName, Folder(temp));
        TSaveAttachedFileNon third(c.fileName, Folder(temp));
        EXPECT_EQ(NameOf(first), c.first);
        EXPECT_EQ(NameOf(second), c.second);
        EXPECT_EQ(NameOf(third), c.third);
    }
}

TEST(SaveAttachedFile, NamesNeverLeaveTheFolder)
{
    TTestTempFolder temp;
    // Separators, the drive colon and the backslash turn into full-width characters, and control
    // characters are dropped. "." and ".." already exist as folders, so they are numbered before
    // their last dot.
    const struct
    {
        const char* name;
        std::u16string fileName;
        std::u16string expected;
    } cases[] = {
        {"parent_path", u"../../escape.txt", u"..／..／escape.txt"},
        {"absolute_path", u"/etc/passwd", u"／etc／passwd"},
        {"backslash_and_drive", u"C:\\x.txt", u"C：￥x.txt"},
        {"control_characters_go", u"a\u0001b\u007f\tc.txt", u"abc.txt"},
        {"dot", u".", u"(2)."},
        {"dot_dot", u"..", u".(2)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TSaveAttachedFileNon writer(c.fileName, Folder(temp));
        writer.WriteRawLine("x");
        ASSERT_FALSE(writer.GetFileName().empty());
        EXPECT_EQ(NameOf(writer), c.expected);
        EXPECT_EQ(TFileUtils::ToPath(writer.GetFileName()).parent_path(), temp.Path());
    }
    // Two levels above the temporary folder is where "../../escape.txt" would land if it were
    // followed.
    EXPECT_FALSE(fs::exists(temp.Path().parent_path().parent_path() / "escape.txt"));
}

TEST(SaveAttachedFile, NeverWritesThroughALink)
{
    TTestTempFolder temp;
    TTestTempFolder elsewhere;
    // The target does not exist, so the link dangles. A check that follows links would take the
    // name for free and create the target.
    fs::create_symlink(elsewhere / "target.txt", temp / "link.txt");
    {
        TSaveAttachedFileNon writer(u"link.txt", Folder(temp));
        writer.WriteRawLine("payload");
        EXPECT_EQ(NameOf(writer), u"link(2).txt");
    }
    EXPECT_FALSE(fs::exists(elsewhere / "target.txt"));
}

TEST(SaveAttachedFile, MissingFolderIsCreated)
{
    TTestTempFolder temp;
    // The folder already ends in a slash, and no second one may be added before the name.
    const std::u16string folder = Folder(temp) + u"/a/b/";
    TSaveAttachedFileNon writer(u"x.txt", folder);
    EXPECT_EQ(writer.GetFileName(), folder + u"x.txt");
}

TEST(SaveAttachedFile, UncreatableFolderGivesNoFile)
{
    TTestTempFolder temp;
    // A regular file cannot hold a subfolder, so creating "blocker/sub" fails.
    std::ofstream(temp / "blocker") << "file in the way";
    TSaveAttachedFileBase64 writer(u"x.txt", Folder(temp) + u"/blocker/sub");
    EXPECT_EQ(writer.GetFileName(), u"");
    EXPECT_NO_THROW(writer.WriteRawLine("aGVsbG8="));
    writer.Finish();
}

TEST(SaveAttachedFile, EveryNumberTakenGivesNoFile)
{
    TTestTempFolder temp;
    std::ofstream(temp / "full.txt").put('x');
    // With the bare name this takes everything up to 9999. A writer that went on to 10000 would
    // get a file.
    for (int n = 2; n <= 9999; ++n)
        std::ofstream(temp / ("full(" + std::to_string(n) + ").txt")).put('x');
    TSaveAttachedFileNon writer(u"full.txt", Folder(temp));
    EXPECT_EQ(writer.GetFileName(), u"");
}

TEST(SaveAttachedFile, PlainWriterDropsEmptyLinesAndEndsEachWithCrLf)
{
    TTestTempFolder temp;
    {
        TSaveAttachedFileNon writer(u"plain.txt", Folder(temp));
        writer.WriteRawLine("a");
        writer.WriteRawLine("");
        writer.WriteRawLine("=E6=97=A5");
        writer.WriteLine(u"日");
        writer.Finish();
    }
    // The raw line keeps its quoted-printable text undecoded, while the wide line is written in
    // Shift_JIS, where 日 is 93 FA.
    EXPECT_EQ(ReadFile(temp / "plain.txt"), "a\r\n=E6=97=A5\r\n\x93\xfa\r\n");
}

TEST(SaveAttachedFile, UuWriterDecodesOnlyTheFirstBlock)
{
    TTestTempFolder temp;
    {
        TSaveAttachedFileUu writer(u"uu.txt", Folder(temp));
        // In "#86)C" the # gives a length of three and the rest decodes to "abc". The line comes
        // four times, but only the one between the first begin and end may reach the file.
        for (const char* line : {"#86)C", "begin 644 uu.txt", "#86)C", "`", "end", "#86)C", "begin 644 again", "#86)C"})
            writer.WriteRawLine(line);
        writer.Finish();
    }
    EXPECT_EQ(ReadFile(temp / "uu.txt"), "abc");
}
} // namespace
