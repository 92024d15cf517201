/*
 * Checks TFileLock::TryLock, which gives an object that holds the lock for its lifetime, or null
 * with the reason in errno.
 */
#include "system/FileLock.h"

#include "support/TestTempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {
TEST(FileLock, IsExclusiveUntilItGoesAlsoWithinOneProcess)
{
    TTestTempFolder folder;
    const fs::path path = folder / ".a.csv.lock";
    auto held = TFileLock::TryLock(path, true);
    ASSERT_NE(held, nullptr);
    // The second try comes from the same process, where a POSIX record lock would not conflict
    // with the first.
    EXPECT_EQ(TFileLock::TryLock(path, true), nullptr);
    EXPECT_EQ(errno, EWOULDBLOCK);
    held.reset();
    EXPECT_NE(TFileLock::TryLock(path, true), nullptr) << "a lock file left behind is taken again";
}

TEST(FileLock, ALockFileRemovedByItsHolderIsMadeAnew)
{
    TTestTempFolder folder;
    const fs::path path = folder / "lock";
    auto first = TFileLock::TryLock(path, true);
    ASSERT_NE(first, nullptr);
    first->Remove();
    EXPECT_FALSE(fs::exists(path));
    // The first object is still alive, but its file no longer has the name, so this call must make
    // and lock a new file.
    const auto second = TFileLock::TryLock(path, true);
    ASSERT_NE(second, nullptr) << "the removed file's lock does not stand for the name";
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(TFileLock::TryLock(path, true), nullptr);
}

TEST(FileLock, WithoutCreateAMissingFileOrALinkIsNotLocked)
{
    TTestTempFolder folder;
    EXPECT_EQ(TFileLock::TryLock(folder / "missing", false), nullptr);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(fs::exists(folder / "missing"));
    std::ofstream(folder / "real") << "x";
    fs::create_symlink("real", folder / "link");
    // The link's target exists and creating is allowed, so the refusal is due to the link alone.
    EXPECT_EQ(TFileLock::TryLock(folder / "link", true), nullptr);
    EXPECT_EQ(errno, ELOOP);
}
} // namespace
