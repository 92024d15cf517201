/*
 * Checks that TFileDescriptor::CreateNew makes a file only where nothing exists yet. One test
 * looks at the new file's access, mode and close-on-exec flag; the other puts various things at
 * the path first and expects EEXIST with nothing altered.
 */
#include "system/FileDescriptor.h"

#include "support/TestTempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

TEST(FileDescriptor, CreateNewMakesTheFileForReadingAndWritingWithTheModeGiven)
{
    TTestTempFolder folder;
    const fs::path path = folder / "new.db";
    TFileDescriptor file = TFileDescriptor::CreateNew(path, O_RDWR, 0600);
    ASSERT_TRUE(file.IsOpen()) << errno;
    ASSERT_EQ(::write(file.Get(), "abc", 3), 3);
    char back[3] = {};
    // The write left the file position at 3, where a plain read would find the end; pread takes
    // its own offset of 0.
    EXPECT_EQ(::pread(file.Get(), back, sizeof back, 0), 3);
    EXPECT_EQ(std::string(back, sizeof back), "abc");
    // The flags passed were only O_RDWR, so CreateNew has to add close-on-exec itself, or started
    // programs would inherit the descriptor.
    EXPECT_EQ(::fcntl(file.Get(), F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
    EXPECT_EQ(file.Close(), 0);
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

// Whatever is at the path already stays as it is, and what a link points to is never made or touched.
TEST(FileDescriptor, CreateNewFailsWhenAnythingIsAtThePath)
{
    TTestTempFolder folder;
    const fs::path path = folder / "taken";
    const fs::path target = folder / "target";
    const struct
    {
        const char* what;
        std::function<void()> make;
        bool targetExists;
    } cases[] = {
        {"a file", [&] { Write(path, "kept"); }, false},
        {"a folder", [&] { fs::create_directory(path); }, false},
        {"a link to a file",
         [&] {
             Write(target, "kept");
             fs::create_symlink(target, path);
         },
         true},
        {"a link to nothing", [&] { fs::create_symlink(target, path); }, false},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.what);
        // Each case starts from free paths. remove_all deletes a link but not its target, hence
        // the second call, and accepts a missing path.
        fs::remove_all(path);
        fs::remove_all(target);
        entry.make();
        // Cleared so that EEXIST cannot be left over from the previous case.
        errno = 0;
        const TFileDescriptor file = TFileDescriptor::CreateNew(path, O_WRONLY, 0600);
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(errno, EEXIST);
        // This follows links, so it holds for the plain file and for the link to a file, and skips
        // the folder and the dangling link.
        if (fs::is_regular_file(path)) {
            EXPECT_EQ(Read(path), "kept");
        }
        // For the dangling link this shows that no file was created through it.
        EXPECT_EQ(fs::exists(target), entry.targetExists);
    }
}
} // namespace
