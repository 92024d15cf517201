/*
 * Checks TFileIo's whole reads and writes over a pipe and on device files whose behaviour is
 * known, then how TFileDescriptor hands over and closes its number.
 */
#include "system/FileIo.h"

#include "system/FileDescriptor.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace {
TEST(FileIo, ReadAllTakesEveryPieceUntilTheEnd)
{
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    TFileDescriptor reader(ends[0]);
    std::thread writer([fd = ends[1]] {
        // The thread owns the write end, and closing it is what lets ReadAll see the end of the
        // data.
        TFileDescriptor out(fd);
        // 50 pieces of 3001 bytes are 150050, more than a Linux pipe holds by default, so writing
        // and reading must overlap.
        for (int i = 0; i < 50; ++i)
            TFileIo::WriteAll(out.Get(), std::string(3001, static_cast<char>('a' + i % 26)));
    });
    // ReadAll appends: these 4 bytes stay in front, and the fifth is the first 'a' written.
    std::string bytes = "kept";
    EXPECT_EQ(TFileIo::ReadAll(reader.Get(), bytes), 0);
    writer.join();
    EXPECT_EQ(bytes.size(), 4u + 50u * 3001u);
    EXPECT_EQ(bytes.substr(0, 5), "kepta");
}

TEST(FileIo, FailuresGiveTheSystemsErrorAndWhatWasDone)
{
    // Every write to this device fails as on a full disk.
    const TFileDescriptor full = TFileDescriptor::Open("/dev/full", O_WRONLY);
    ASSERT_TRUE(full.IsOpen());
    EXPECT_EQ(TFileIo::WriteAll(full.Get(), "x"), ENOSPC);
    EXPECT_EQ(TFileIo::WriteAll(-1, "x"), EBADF);
    std::string bytes;
    EXPECT_EQ(TFileIo::ReadAll(-1, bytes), EBADF);
    char buffer[4];
    const TFileDescriptor zero = TFileDescriptor::Open("/dev/zero", O_RDONLY);
    const TFileIo::TResult read = TFileIo::ReadFully(zero.Get(), buffer, sizeof buffer);
    EXPECT_EQ(read.done, 4u);
    EXPECT_EQ(read.error, 0);
}

TEST(FileDescriptor, ClosesOnceAndKeepsErrno)
{
    TFileDescriptor fd = TFileDescriptor::Open("/dev/null", O_RDONLY);
    ASSERT_TRUE(fd.IsOpen());
    const int number = fd.Get();
    TFileDescriptor moved = std::move(fd);
    // The source must give up its number, or it would be closed twice.
    EXPECT_FALSE(fd.IsOpen());
    EXPECT_EQ(moved.Get(), number);
    errno = ENOSPC;
    {
        TFileDescriptor gone = std::move(moved);
    }
    // Closing in a destructor must not hide the error of an earlier call.
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_EQ(::fcntl(number, F_GETFD), -1);
    EXPECT_FALSE(TFileDescriptor::Open("/no/such/file", O_RDONLY).IsOpen());
    EXPECT_EQ(errno, ENOENT);
}
} // namespace
