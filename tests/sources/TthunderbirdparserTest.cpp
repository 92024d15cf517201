/*
 * Checks two things about reading Thunderbird mail: which mails of an mbox are left out because
 * their status header marks them as deleted, and where the default mail folder is found. The first
 * group feeds mbox text to a parser, from memory or from a fixture, and compares the subjects that
 * remain. The second group builds profile folders under a temporary home and asks the static
 * folder search, which takes no path and so depends on that home.
 */
#include "sources/Tthunderbirdparser.h"

#include "common/TfileutilsShell.h"
#include "platform/stream/MemoryStream.h"
#include "support/XdgTestFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
const fs::path kFixtures = fs::path(TOVREN_FIXTURES) / "thunderbird";

std::u16string Text(const fs::path& path)
{
    return TFileUtils::FromPath(path);
}

// Lists the subjects in mail order. A mail without a subject makes at(0) throw, so it cannot slip
// through unnoticed.
std::vector<std::u16string> Subjects(TMBOXParser& parser)
{
    std::vector<std::u16string> subjects;
    for (int i = 0; i < parser.GetCount(); ++i)
        subjects.push_back(parser.CreateMail(i, u"")->GetHeaders()[u"SUBJECT:"].at(0));
    return subjects;
}

struct TStatusCase
{
    const char* name;
    std::string header;
    bool kept;
};

// Bit 8 of the hexadecimal value means deleted, so 0009 (8 + 1) is dropped and 0001 is kept. One
// character after the colon is skipped whatever it is: ":0008" leaves 008, still deleted, while
// ":8" leaves nothing. A trailing blank counts as one more zero digit, so "0008 " becomes 00080,
// in which bit 8 is not set. In the same way 00z8 reads as 0008.
const TStatusCase kStatusCases[] = {
    {"read", "X-Mozilla-Status: 0001", true},
    {"deleted_and_read", "X-Mozilla-Status: 0009", false},
    {"deleted_without_a_blank_reads_008", "X-Mozilla-Status:0008", false},
    {"single_8_without_a_blank_reads_empty", "X-Mozilla-Status:8", true},
    {"trailing_blank_shifts_the_value", "X-Mozilla-Status: 0008 ", true},
    {"lower_case_name_is_not_the_header", "x-mozilla-status: 0008", true},
    {"other_characters_count_as_zero", "X-Mozilla-Status: 00z8", false},
    {"no_status", "X-Other: 0008", true},
};

class ThunderbirdStatus : public ::testing::TestWithParam<TStatusCase>
{
};

TEST_P(ThunderbirdStatus, DeletedMailsArePassedOver)
{
    TThunderbirdParser parser(u"");
    // The tested mail stands between two plain ones, which shows that leaving it out neither
    // swallows the next mail nor ends the reading. The parser takes over the stream.
    parser.Parse(std::make_unique<TMemoryStream>("From - x\nSubject: before\n\nb\nFrom - y\n" + GetParam().header
                                                 + "\nSubject: tested\n\nbody\nFrom - z\nSubject: after\n\nb\n"));
    const std::vector<std::u16string> expected = GetParam().kept
        ? std::vector<std::u16string>{u"before", u"tested", u"after"}
        : std::vector<std::u16string>{u"before", u"after"};
    EXPECT_EQ(Subjects(parser), expected);
}

// The case name becomes part of the test name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Sources, ThunderbirdStatus, ::testing::ValuesIn(kStatusCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ThunderbirdParser, OnlyTheHeaderBlockCountsAndAPlainMboxIsServedToo)
{
    TThunderbirdParser parser(Text(kFixtures / "abcd.default-release" / "Mail" / "Local Folders" / "Inbox"));
    EXPECT_EQ(Subjects(parser),
              (std::vector<std::u16string>{u"read", u"status line in the body only", u"kept despite the body"}));

    TThunderbirdParser cut(u"");
    // The text stops right after the status digits of the second mail. That mail must still be
    // recognised as deleted, which leaves one.
    cut.Parse(
        std::make_unique<TMemoryStream>(std::string("From - x\nSubject: a\n\nb\nFrom - y\nX-Mozilla-Status: 0008")));
    EXPECT_EQ(cut.GetCount(), 1) << "a last header line without its line end counts too";
}

class ThunderbirdFolder : public ::testing::Test
{
protected:
    // Writes a profiles.ini in which Profile1 comes first with a path that is never created. A
    // search that took the first section instead of Profile0 would therefore find nothing. Only
    // the thunderbird folder is made here; the profile's Mail folder is up to the test.
    fs::path Profiles(const fs::path& thunderbird, const std::string& path)
    {
        fs::create_directories(thunderbird);
        TXdgTestFolders::Write(thunderbird / "profiles.ini",
                               "[Profile1]\nPath=other\n\n[Profile0]\nIsRelative=1\nPath=" + path + "\n");
        return thunderbird;
    }

    TXdgTestFolders m_folders;
};

TEST_F(ThunderbirdFolder, FoundThroughProfilesIni)
{
    // The fixture tree brings its own profiles.ini, so the lookup runs on a complete folder.
    fs::copy(kFixtures, m_folders.Home() / ".thunderbird", fs::copy_options::recursive);
    EXPECT_EQ(TThunderbirdParser::GetDefaultMailFolder(),
              Text(m_folders.Home() / ".thunderbird" / "abcd.default-release" / "Mail"));
}

TEST_F(ThunderbirdFolder, ProfilePathWithSubFolders)
{
    const fs::path thunderbird = Profiles(m_folders.Home() / ".thunderbird", "Profiles/abc.default");
    // A profile named in the ini file is not enough: the result stays empty until its Mail folder
    // exists.
    EXPECT_EQ(TThunderbirdParser::GetDefaultMailFolder(), u"") << "no Mail folder yet";
    fs::create_directories(thunderbird / "Profiles" / "abc.default" / "Mail");
    EXPECT_EQ(TThunderbirdParser::GetDefaultMailFolder(), Text(thunderbird) + u"/Profiles/abc.default/Mail");
}

TEST_F(ThunderbirdFolder, FlatpakAndSnapFolders)
{
    for (const char* place :
         {".var/app/org.mozilla.Thunderbird/.thunderbird", "snap/thunderbird/common/.thunderbird"}) {
        SCOPED_TRACE(place);
        // Clears what the previous round left, so that only one place exists at a time and the
        // result must come from it.
        fs::remove_all(m_folders.Home() / ".var");
        fs::remove_all(m_folders.Home() / "snap");
        // The path ends in a slash, yet the expected result has just one slash before Mail.
        const fs::path thunderbird = Profiles(m_folders.Home() / place, "p.default/");
        fs::create_directories(thunderbird / "p.default" / "Mail");
        EXPECT_EQ(TThunderbirdParser::GetDefaultMailFolder(), Text(thunderbird) + u"/p.default/Mail");
    }
}

TEST_F(ThunderbirdFolder, NothingFoundGivesAnEmptyText)
{
    EXPECT_EQ(TThunderbirdParser::GetDefaultMailFolder(), u"") << "no Thunderbird";
    // With an empty path the search must not fall back to the thunderbird folder itself.
    const fs::path thunderbird = Profiles(m_folders.Home() / ".thunderbird", "");
    EXPECT_EQ(TThunderbirdParser::GetDefaultMailFolder(), u"") << "an empty path";
    // Replaces the file written above, leaving an ini file that is readable but has no profile
    // section.
    TXdgTestFolders::Write(thunderbird / "profiles.ini", "[General]\nVersion=2\n");
    EXPECT_EQ(TThunderbirdParser::GetDefaultMailFolder(), u"") << "no Profile0";
}

} // namespace
