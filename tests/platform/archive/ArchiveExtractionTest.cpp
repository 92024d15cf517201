/*
 * Packs small archives with the system's command line tools, unpacks them with ExtractArchive, and
 * checks what arrives in the target folder or which error text comes back. The fixture gives each
 * test a fresh temporary root holding a content folder to pack from and an empty out folder to
 * unpack into. Tar runs a shell script in the content folder, and Error turns a failed extraction
 * into its message. The last tests cover how limits are derived from sizes and how a run's cancel
 * reaches the unpacking loop.
 */
#include "platform/archive/ArchiveExtraction.h"

#include "support/TestTempFolder.h"
#include "support/TestTool.h"
#include "system/RunCancel.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// Binary mode keeps the bytes as they are, so this also serves to load a whole archive into
// memory. A file that can't be opened reads as an empty string.
std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// m_root is declared before the two paths built from it, because members are initialised in the
// order of declaration.
class ArchiveExtraction : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fs::create_directories(m_content / "dir");
        // The temporary stream closes at the end of the statement, so the 5 bytes here and the 4
        // bytes of b.txt are on disk before a script packs them.
        std::ofstream(m_content / "a.txt") << "alpha";
        std::ofstream(m_content / "dir" / "b.txt") << "beta";
        fs::create_directory(m_out);
    }

    // The argument after the script becomes $0 in sh -c, which is how each script gets the
    // archive's path without quoting trouble. EXPECT is used since ASSERT can't return from a
    // function with a result.
    fs::path Tar(const std::string& name, const std::string& script)
    {
        EXPECT_EQ(RunTestTool(m_content, {"sh", "-c", script, (m_root / name).string()}), 0) << name;
        return m_root / name;
    }

    // Success gives a fixed text instead of an empty one, so a search for a message fails visibly
    // when nothing was thrown.
    std::u16string Error(const fs::path& archive, TArchiveFamily family, const TArchiveLimits& limits = {})
    {
        try {
            ExtractArchive(archive, family, m_out, limits);
        } catch (const EArchiveError& e) {
            return e.Message();
        }
        return u"no error";
    }

    TTestTempFolder m_root;
    fs::path m_content = m_root / "content";
    fs::path m_out = m_root / "out";
};

TEST_F(ArchiveExtraction, WritesFoldersAndFilesBelowTheTarget)
{
    const fs::path archive = Tar("a.tgz", "tar -czf \"$0\" a.txt dir");
    EXPECT_EQ(ExtractArchive(archive, TArchiveFamily::afTar, m_out), 2u);
    EXPECT_EQ(Read(m_out / "a.txt"), "alpha");
    EXPECT_EQ(Read(m_out / "dir" / "b.txt"), "beta");
    // The whole mode is compared: exactly read and write for the owner, nothing for group or
    // others.
    EXPECT_EQ(fs::status(m_out / "a.txt").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(IsReadableArchive(archive, TArchiveFamily::afTar));
    EXPECT_FALSE(IsReadableArchive(archive, TArchiveFamily::afZip));
}

TEST_F(ArchiveExtraction, LimitsStopAnArchiveBomb)
{
    const fs::path archive = Tar("bomb.tgz", "head -c 300000 /dev/zero > zeros; tar -czf \"$0\" zeros a.txt dir");
    // The limits are the number of files, then the total of unpacked bytes. The zeros alone are
    // 300000 bytes, over 200000 although they compress to very little.
    EXPECT_NE(Error(archive, TArchiveFamily::afTar, {100, 200000}).find(u"展開後の大きさが上限(200000バイト)を超える"),
              std::u16string::npos);
    EXPECT_NE(Error(archive, TArchiveFamily::afTar, {2, 1000000}).find(u"ファイルの数が上限(2個)を超える"),
              std::u16string::npos);
    // Both limits may be reached but not passed: 300000 + 5 + 4 is exactly 300009 bytes. The files
    // left by the two failed runs don't stand in the way.
    EXPECT_EQ(Error(archive, TArchiveFamily::afTar, {4, 300009}), u"no error");
}

TEST_F(ArchiveExtraction, SparseHolesCountAgainstTheLimit)
{
    // The archive stores next to no data for the hole, but its unpacked size is 50 MiB, so
    // counting only stored bytes would let it past the limit of 1000000.
    const fs::path archive = Tar("sparse.tar", "truncate -s 50M hole; tar -cSf \"$0\" hole");
    EXPECT_NE(Error(archive, TArchiveFamily::afTar, {100, 1000000}).find(u"上限"), std::u16string::npos);
}

TEST_F(ArchiveExtraction, NothingIsWrittenThroughWhatStandsInTheTarget)
{
    const fs::path archive = Tar("a.tar", "tar -cf \"$0\" a.txt dir");
    // The link may be created before its target exists. Following it would put b.txt into
    // elsewhere, outside the target folder.
    fs::create_symlink(m_root / "elsewhere", m_out / "dir");
    fs::create_directory(m_root / "elsewhere");
    EXPECT_NE(Error(archive, TArchiveFamily::afTar).find(u"「dir/"), std::u16string::npos);
    EXPECT_TRUE(fs::is_empty(m_root / "elsewhere"));
    fs::remove(m_out / "dir");
    // The failed run may already have unpacked a.txt, and the symlink can't be created while that
    // name is taken.
    fs::remove(m_out / "a.txt");
    fs::create_symlink(m_root / "target.txt", m_out / "a.txt");
    EXPECT_NE(Error(archive, TArchiveFamily::afTar).find(u"「a.txt」を書き込めません"), std::u16string::npos);
    // The link dangles, so opening a.txt through it for writing would have created target.txt.
    EXPECT_FALSE(fs::exists(m_root / "target.txt"));
}

TEST_F(ArchiveExtraction, RepeatedMemberKeepsItsLastContent)
{
    // tar -r appends a second a.txt after the first, which works only on an uncompressed archive.
    const fs::path archive = Tar("twice.tar", "tar -cf \"$0\" a.txt; echo omega > a.txt; tar -rf \"$0\" a.txt");
    ExtractArchive(archive, TArchiveFamily::afTar, m_out);
    EXPECT_EQ(Read(m_out / "a.txt"), "omega\n");
}

TEST_F(ArchiveExtraction, FromMemoryAsFromAFile)
{
    const fs::path archive = Tar("a.gz", "gzip -c a.txt > \"$0\"");
    EXPECT_EQ(ExtractArchive(Read(archive), u"mails.gz", TArchiveFamily::afTar, m_out), 1u);
    EXPECT_EQ(Read(m_out / "mails"), "alpha") << "a lone compressed file is named after the archive";
    EXPECT_NE(Error(m_content / "a.txt", TArchiveFamily::afTar).find(u"対応している形式の書庫ではありません"),
              std::u16string::npos)
        << "an uncompressed file is no archive";
}

// Member names as the Windows archivers write them: Shift_JIS in LZH (jlha's y option, at each header
// level), UTF-8 with its flag in CAB; they come out as UTF-8 under the C and under a UTF-8 locale.
TEST_F(ArchiveExtraction, JapaneseMemberNamesUnderAnyLocale)
{
    if (!HasTestTool("jlha") || !HasTestTool("gcab"))
        GTEST_SKIP() << "jlha (jlha-utils) or gcab is not installed";
    std::ofstream(m_content / "説明.txt") << "setsumei";
    const struct
    {
        std::string name;
        TArchiveFamily family;
        std::string made;
    } archives[] = {
        {"l0.lzh", TArchiveFamily::afLha, "jlha a0yq"},
        {"l1.lzh", TArchiveFamily::afLha, "jlha a1yq"},
        {"l2.lzh", TArchiveFamily::afLha, "jlha a2yq"},
        {"utf8.cab", TArchiveFamily::afCab, "gcab -c"},
        {"pax.tar", TArchiveFamily::afTar, "tar --format=pax -cf"},
    };
    std::vector<fs::path> made;
    for (const auto& a : archives)
        made.push_back(Tar(a.name, "LC_ALL=C.UTF-8 " + a.made + " \"$0\" 説明.txt a.txt"));
    // Copied into a string because later setlocale calls may overwrite the buffer behind the
    // returned pointer. The locale belongs to the whole process and must be put back for other
    // tests.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    for (const char* locale : {"C", "C.UTF-8"}) {
        if (std::setlocale(LC_ALL, locale) == nullptr)
            continue;
        for (std::size_t i = 0; i < made.size(); ++i) {
            SCOPED_TRACE(archives[i].name + " " + locale);
            // Emptied for each pass, so files from an earlier archive can't satisfy the checks.
            fs::remove_all(m_out);
            fs::create_directory(m_out);
            EXPECT_EQ(ExtractArchive(made[i], archives[i].family, m_out), 2u);
            EXPECT_EQ(Read(m_out / "説明.txt"), "setsumei");
            EXPECT_EQ(Read(m_out / "a.txt"), "alpha");
        }
    }
    std::setlocale(LC_ALL, before.c_str());
}

TEST(ArchiveLimits, UnpackedSizeByArchiveSizeAndFreeSpace)
{
    constexpr std::uint64_t MiB = 1024 * 1024;
    constexpr std::uint64_t GiB = 1024 * MiB;
    // The row with 2^62 guards against overflow: times a hundred it wraps to 0 in 64 bits, which
    // would end at the 64 MiB minimum instead of the 8 GiB cap. The free space has the last word,
    // as no free bytes give 0 despite that minimum.
    const struct
    {
        std::uint64_t archiveSize, freeBytes, expected;
    } cases[] = {
        {10 * MiB, 100 * GiB, 1000 * MiB}, // a hundred times the archive
        {1000, 100 * GiB, 64 * MiB}, // at least 64 MiB for a small one
        {1 * GiB, 100 * GiB, 8 * GiB}, // 8 GiB at most
        {std::uint64_t(1) << 62, 100 * GiB, 8 * GiB},
        {10 * MiB, 1 * GiB, 512 * MiB}, // half of what the folder has free
        {10 * MiB, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.archiveSize) + " " + std::to_string(c.freeBytes));
        EXPECT_EQ(ArchiveLimitsFor(c.archiveSize, c.freeBytes).MaxTotalBytes, c.expected);
    }
}

TEST_F(ArchiveExtraction, RunsCancelStopsTheUnpacking)
{
    const fs::path archive = Tar("bomb.tgz", "head -c 5000000 /dev/zero > zeros; tar -czf \"$0\" zeros a.txt");
    int asked = 0;
    // Answers yes only on the third question, so a loop that ignored it would go on asking and
    // raise the count.
    const TRunCancelScope cancel([&] { return ++asked == 3; });
    EXPECT_THROW(ExtractArchive(archive, TArchiveFamily::afTar, m_out), ERunCancelled);
    EXPECT_EQ(asked, 3) << "it stops when the run says so";
    // The size shows that the question is asked within a member too, not just between members: far
    // less than the 5000000 bytes were written.
    EXPECT_LT(fs::file_size(m_out / "zeros"), 1000000u);
}

} // namespace
