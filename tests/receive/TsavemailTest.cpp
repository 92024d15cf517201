/*
 * Checks how received mails are written to disk, by Save under a name made from a time and by
 * Backup under names of its own. The tests compare the files in a temporary folder with the bytes
 * handed in. Save returns the full path, returns an empty string when the names of that second are
 * used up, and throws when the folder cannot be made.
 */
#include "receive/Tsavemail.h"

#include "common/DateTime.h"
#include "common/TfileutilsShell.h"
#include "platform/stream/MemoryStream.h"
#include "support/TestTempFolder.h"
#include "tests/receive/ReceiveTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {
// CRLF, a bare LF and raw escape bytes are mixed on purpose: a text conversion or line end repair
// on the way to disk would change them.
const std::string kBytes = "Subject: =?ISO-2022-JP?B?GyRCJCIbKEI=?=\r\n\r\nbody\nbare LF\r\n\x1b$B$\"\x1b(B\r\n";

// 9:30:15 on 11 December 2013 (a function: the date tables are not ready for a global's initialiser)
TDateTime SavingTime()
{
    return EncodeDateTime(2013, 12, 11, 9, 30, 15);
}

std::u16string Text(const fs::path& path)
{
    return TFileUtils::FromPath(path);
}

TEST(SaveMail, NamesByTimeAndRunningNumber)
{
    TTestTempFolder folder;
    TMemoryStream stream(kBytes);
    // The stream stands at its end, so a Save that wrote from the current position would produce
    // an empty file.
    stream.Seek(0, TSeekOrigin::soEnd);
    // 2013-12-11 9:30:15 gives 20131211093015, then a four-digit number follows that moves on
    // while the name is taken: 0001, 0002, 0003.
    for (const char* name : {"201312110930150001.eml", "201312110930150002.eml", "201312110930150003.eml"}) {
        EXPECT_EQ(TSaveMail::Save(Text(folder.Path()), SavingTime(), stream), Text(folder / name));
        EXPECT_EQ(ReadBytes(folder / name), kBytes) << "byte for byte, whatever the stream's position";
        EXPECT_EQ(fs::status(folder / name).permissions(), fs::perms::owner_read | fs::perms::owner_write)
            << "the user's to read only";
    }
    EXPECT_EQ(FolderFiles(folder.Path()).size(), 3u) << "nothing left beside the mails";
}

TEST(SaveMail, GivesUpWhenTheSecondsNamesAreTaken)
{
    TTestTempFolder folder;
    // Fills the numbers 0001 to 1000, after which Save finds no free name for this second.
    for (int n = 1; n <= 1000; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "20131211093015%04d.eml", n);
        std::ofstream(folder / name) << "earlier";
    }
    const TMemoryStream stream(kBytes);
    EXPECT_EQ(TSaveMail::Save(Text(folder.Path()), SavingTime(), stream), u"");
    EXPECT_EQ(ReadBytes(folder / "201312110930151000.eml"), "earlier") << "nothing is replaced";
    EXPECT_EQ(FolderFiles(folder.Path()).size(), 1000u);
    // A TDateTime counts days, so 1.0 / 86400 is one second. The name moves on to 093016 and the
    // number starts again at 0001.
    EXPECT_EQ(TSaveMail::Save(Text(folder.Path()), SavingTime() + 1.0 / 86400, stream),
              Text(folder / "201312110930160001.eml"));
}

TEST(SaveMail, MakesTheFolderWithItsParents)
{
    TTestTempFolder folder;
    const fs::path deep = folder / "a" / "b" / "c";
    const TMemoryStream stream(kBytes);
    EXPECT_EQ(TSaveMail::Save(Text(deep), SavingTime(), stream), Text(deep / "201312110930150001.eml"));
}

TEST(SaveMail, UnwritableFolderRaises)
{
    TTestTempFolder folder;
    // A regular file stands where a parent folder would be needed, so the path below it cannot be
    // created.
    std::ofstream(folder / "file") << "x";
    const TMemoryStream stream(kBytes);
    EXPECT_ANY_THROW(TSaveMail::Save(Text(folder / "file" / "below"), SavingTime(), stream));
}

TEST(SaveMail, BackupsNeverReplaceOneAnother)
{
    TTestTempFolder folder;
    const fs::path backups = folder / "backup" / "deep";
    // The appended digit makes the three mails differ, so three distinct contents at the end prove
    // that none was overwritten, even when saved in quick succession.
    for (int i = 0; i < 3; ++i)
        TSaveMail::Backup(Text(backups), TMemoryStream(kBytes + std::to_string(i)));
    const auto files = FolderFiles(backups);
    ASSERT_EQ(files.size(), 3u) << "no temporary file remains";
    std::set<std::string> contents;
    for (const auto& [name, bytes] : files) {
        EXPECT_EQ(fs::path(name).extension(), ".EML") << name;
        EXPECT_EQ(fs::status(backups / name).permissions(), fs::perms::owner_read | fs::perms::owner_write) << name;
        contents.insert(bytes);
    }
    EXPECT_EQ(contents.size(), 3u);
}
} // namespace
