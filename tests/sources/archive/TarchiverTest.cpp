#include "sources/archive/Tarchiver.h"

#include "base/Exception.h"
#include "common/TfileutilsShell.h"
#include "sources/archive/Tarchivefile.h"
#include "tests/sources/archive/ArchiverLibrariesWithout.h"
#include "support/TestTempFolder.h"
#include "support/TestTool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {
std::u16string Text(const fs::path& path)
{
    return TFileUtils::FromPath(path);
}

// Libraries that only note the command they are given and report the result they are told to.
std::string g_command;
// What the next commands return: 0 is success, and another value makes Melt report failure.
int g_result = 0;
// Copies the command line, so the test can compare it after the call. strncpy fills the rest of
// the buffer with zeros, so outputSize must be the real size of output.
int NoteCommand(std::uintptr_t, const char* commandLine, char* output, std::uint32_t outputSize)
{
    g_command = commandLine;
    std::strncpy(output, "noted", outputSize);
    return g_result;
}

class TNotingLibraries : public IArchiverLibraries
{
public:
    std::unique_ptr<TArchiverLibrary> Load(std::u16string_view name) const override
    {
        const std::unique_ptr<TArchiverLibrary> installed = InstalledArchiverLibraries().Load(name);
        // Views one of the literals below, which live as long as the program, so it may be passed
        // on in the exports.
        std::string_view prefix;
        for (const std::string_view known : {"Unlha", "UnZip", "Cab", "Tar"}) {
            if (installed->FindCommand(known))
                prefix = known;
        }
        return std::make_unique<TArchiverLibrary>(std::u16string(name),
                                                  TArchiverLibrary::TExports{prefix, NoteCommand});
    }
};

TEST(Archiver, TypeByTheLastExtension)
{
    // Only what follows the last dot of the file name counts, in either case. In "mails.tar.gz"
    // that is gz, in "dir.zip/Inbox" the dot belongs to the folder, and in "x.zip." nothing
    // follows it.
    const std::pair<std::u16string_view, TArchieveType> cases[] = {
        {u"mails.tar.gz", TArchieveType::TAR},   {u"mails.Zip", TArchieveType::ZIP},   {u"a.jar", TArchieveType::ZIP},
        {u"x.LZH", TArchieveType::LZH},          {u"x.lha", TArchieveType::LZH},       {u"x.lzs", TArchieveType::LZH},
        {u"x.cab", TArchieveType::CAB},          {u"x.tgz", TArchieveType::TAR},       {u"x.taz", TArchieveType::TAR},
        {u"x.tar", TArchieveType::TAR},          {u"mails.mbox", TArchieveType::NONE}, {u"Inbox", TArchieveType::NONE},
        {u"dir.zip/Inbox", TArchieveType::NONE}, {u"", TArchieveType::NONE},           {u"x.zip.", TArchieveType::NONE},
    };
    for (const auto& [name, type] : cases) {
        SCOPED_TRACE(TFileUtils::ToPath(name).string());
        EXPECT_EQ(TArchiver::GetArchiveType(name), type);
    }
}

TEST(Archiver, CommandWordsOfPaths)
{
    // A name with a blank is put in quotes and its inner quotes are doubled, unless it is already
    // quoted as a whole. A name that begins with a quote is treated the same way: "mails".zip gets
    // doubled quotes and an outer pair, hence three at the start. A quote in the middle of a name
    // without blanks stays as it is. A leading - or @ gets ./ in front, so that an archiver cannot
    // take the name for a switch or a list file.
    const std::pair<std::u16string_view, std::u16string_view> cases[] = {
        {u"/tmp/mails.zip", u"/tmp/mails.zip"},
        {u"/tmp/my mails.zip", u"\"/tmp/my mails.zip\""},
        {u"\"/tmp/my mails.zip\"", u"\"/tmp/my mails.zip\""},
        {u"-x.lzh", u"./-x.lzh"},
        {u"@list.zip", u"./@list.zip"},
        {u"/tmp/say \"hi\".zip", u"\"/tmp/say \"\"hi\"\".zip\""},
        {u"/tmp/a\"b.zip", u"/tmp/a\"b.zip"},
        {u"\"mails\".zip", u"\"\"\"mails\"\".zip\""},
        {u"\"mails.zip", u"\"\"\"mails.zip\""},
    };
    for (const auto& [name, word] : cases) {
        SCOPED_TRACE(TFileUtils::ToPath(name).string());
        EXPECT_EQ(TArchiveFile::ToCommandStringFromFile(std::u16string(name)), word);
    }
}

TEST(Archiver, MeltCommandsOfTheFourArchivers)
{
    TTestTempFolder folder;
    const TNotingLibraries libraries;
    TArchiver archiver(0, libraries);
    // The blank in the name forces quotes around the target as well. The slash that marks it as a
    // folder has to be inside them.
    const std::string target = (folder / "out dir").string();
    // The archives do not exist. That is no hindrance, because the recording libraries never open
    // them.
    const struct
    {
        const char* archive;
        std::string command;
    } cases[] = {
        {"-x.lzh", "x ./-x.lzh \"" + target + "/\" *"},
        {"a b.zip", "-x -s -V -i -C \"a b.zip\" \"" + target + "/\""},
        {"a.cab", "-x -o a.cab \"" + target + "/\""},
        {"a.tgz", "-x a.tgz \"" + target + "/\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive);
        EXPECT_TRUE(archiver.Melt(Text(c.archive), Text(target)));
        EXPECT_EQ(g_command, c.command);
    }
    EXPECT_TRUE(fs::is_directory(folder / "out dir")) << "the folder is made when missing";

    g_result = 1;
    // Removed first so that the failing call has to make the folder itself. The plain remove
    // suffices because nothing was unpacked into it.
    fs::remove(folder / "out dir");
    EXPECT_FALSE(archiver.Melt(u"a.tar", Text(target)));
    // Set back before the next checks, since the variable is shared by the whole test program.
    g_result = 0;
    EXPECT_FALSE(fs::exists(folder / "out dir")) << "the folder made for a failed unpacking goes";
    // The second line of the message is the text that the library wrote to its output buffer.
    EXPECT_EQ(archiver.GetMessage(), u"書庫ファイル「a.tar」を展開できませんでした。\nnoted");
}

TEST(Archiver, MissingLibraryOrUnknownExtension)
{
    TTestTempFolder folder;
    for (const std::u16string dll : {u"UNLHA32.DLL", u"UNZIP32.DLL", u"CAB32.DLL", u"TAR32.DLL"}) {
        const TArchiverLibrariesWithout libraries(dll);
        TArchiver archiver(0, libraries);
        // Picks an archive whose type needs exactly the library that is hidden; "a.gz" goes to the
        // tar library.
        const std::u16string archive = dll == u"UNLHA32.DLL" ? u"a.lzh"
            : dll == u"UNZIP32.DLL"                          ? u"a.zip"
            : dll == u"CAB32.DLL"                            ? u"a.cab"
                                                             : u"a.gz";
        EXPECT_FALSE(archiver.Melt(archive, Text(folder.Path())));
        EXPECT_EQ(archiver.GetMessage(), dll + u"が見つかりません。");
        // Returns the name of the missing library, so an empty text means that the library is
        // there.
        EXPECT_EQ(archiver.HasArchiveDll(TArchiver::GetArchiveType(archive)), dll);
        // The archive object is handed out even without its library. The error comes only when the
        // library is needed.
        EXPECT_THROW(archiver.GetArchiveFile(archive)->GetVersion(), Exception);
    }
    // Without a second argument the installed libraries are used.
    TArchiver archiver(0);
    EXPECT_FALSE(archiver.Melt(u"a.mbox", Text(folder.Path())));
    EXPECT_EQ(archiver.GetMessage(), u"拡張子から圧縮形式を判別できませんでした。");
    EXPECT_EQ(archiver.HasArchiveDll(TArchieveType::ZIP), u"");
    // A type without an archiver gives a null pointer, which a caller has to check before use.
    EXPECT_EQ(archiver.GetArchiveFile(TArchieveType::NONE), nullptr);
}

TEST(Archiver, CheckArchiveAndVersionThroughTheLibraries)
{
    TTestTempFolder folder;
    const TArchiver archiver(0);
    const auto zip = archiver.GetArchiveFile(TArchieveType::ZIP);
    EXPECT_EQ(zip->GetDllName(), u"UNZIP32.DLL");
    EXPECT_GT(zip->GetVersion(), 300);
    EXPECT_FALSE(zip->CheckArchive(Text(folder / "missing.zip")));
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the check reads it.
    std::ofstream(folder / "text.zip") << "not an archive";
    EXPECT_FALSE(zip->CheckArchive(Text(folder / "text.zip")));
    const auto lha = archiver.GetArchiveFile(TArchieveType::LZH);
    EXPECT_TRUE(lha->CheckArchive(Text(fs::path(TOVREN_FIXTURES) / "mbox" / "tiny.lzh")));
    // The same file that passes as LZH is refused as CAB, so the check looks at the format and not
    // just at the file being there.
    EXPECT_FALSE(archiver.GetArchiveFile(TArchieveType::CAB)
                     ->CheckArchive(Text(fs::path(TOVREN_FIXTURES) / "mbox" / "tiny.lzh")));
}

} // namespace
