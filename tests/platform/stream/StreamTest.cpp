/*
 * Exercises the in-memory stream and the file stream through the buffer calls they share: sizes
 * and positions after reads, writes and seeks, the exceptions for short reads and failed opens,
 * and the exclusive file lock. The file tests write through one stream, let it close, and open the
 * same path again. They need Linux, because /dev/full supplies the write error.
 */
#include "base/Exception.h"
#include "platform/stream/Tfilestream.h"
#include "platform/stream/MemoryStream.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <unistd.h>

namespace {
// The process id keeps test processes running side by side apart; tests in one process must still
// choose different names.
std::filesystem::path TempPath(const char* name)
{
    return std::filesystem::temp_directory_path() / (std::string(name) + "-" + std::to_string(::getpid()));
}
} // namespace

TEST(MemoryStream, ReadsWritesAndSeeks)
{
    TMemoryStream stream;
    stream.WriteBuffer("abcdef", 6);
    EXPECT_EQ(stream.GetSize(), 6);
    EXPECT_EQ(stream.GetPosition(), 6);
    stream.SetPosition(2);
    char buffer[8] = {};
    // Read gives what is left, 6 - 2 = 4 bytes, and the zero-filled buffer supplies the terminator
    // that EXPECT_STREQ needs.
    EXPECT_EQ(stream.Read(buffer, 8), 4u);
    EXPECT_STREQ(buffer, "cdef");
    stream.SetPosition(4);
    // Only two bytes follow position 4, and ReadBuffer accepts nothing short of the three asked
    // for.
    EXPECT_THROW(stream.ReadBuffer(buffer, 3), EReadError);
    // One before the end is position 5, so X replaces f and Y makes the stream grow to 7 bytes.
    stream.Seek(-1, TSeekOrigin::soEnd);
    stream.WriteBuffer("XY", 2);
    EXPECT_EQ(stream.Memory(), "abcdeXY");
}

TEST(MemoryStream, CopyFromWholeSourceStartsAtItsBeginning)
{
    TMemoryStream source(std::string("12345"));
    source.SetPosition(3);
    TMemoryStream target;
    // A count of 0 means the whole source, whatever its position: 5 bytes, not the 2 after
    // position 3.
    EXPECT_EQ(target.CopyFrom(source, 0), 5);
    EXPECT_EQ(target.Memory(), "12345");
}

TEST(FileStream, CreatesReadsBackAndRefusesMissingFilesAndFolders)
{
    const auto path = TempPath("tovren-stream");
    {
        TFileStream out(path, TFileMode::fmCreate);
        out.WriteBuffer("表", 3);
    }
    {
        TFileStream in(path, TFileMode::fmOpenRead);
        EXPECT_EQ(in.GetSize(), 3);
        char buffer[3];
        in.ReadBuffer(buffer, 3);
        EXPECT_EQ(std::string(buffer, 3), "表");
    }
    std::filesystem::remove(path);
    EXPECT_THROW(TFileStream(path, TFileMode::fmOpenRead), EFOpenError);
    // Linux lets a folder be opened for reading, so this refusal cannot rest on a failing open
    // alone.
    EXPECT_THROW(TFileStream(std::filesystem::temp_directory_path(), TFileMode::fmOpenRead), EFOpenError);
}

TEST(FileStream, ErrorsCarryTheSystemsReason)
{
    TFileStream full("/dev/full", TFileMode::fmOpenWrite);
    try {
        full.WriteBuffer("x", 1);
        FAIL() << "no exception";
    } catch (const EWriteError& e) {
        EXPECT_EQ(e.Message(), u"ストリームの書き込みエラー。No space left on device");
    }
    EXPECT_EQ(full.LastError(), ENOSPC);
    try {
        TFileStream missing("/no/such/file", TFileMode::fmOpenRead);
        FAIL() << "no exception";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.Message(), u"ファイル /no/such/file を開けません。No such file or directory");
    }
}

TEST(FileStream, ExclusiveLockKeepsOtherLockersOutUntilItsStreamCloses)
{
    const auto path = TempPath("tovren-lock");
    // The temporary stream closes at the end of this statement, before the lock is tried.
    TFileStream(path, TFileMode::fmCreate).WriteBuffer("x", 1);
    {
        TFileStream first(path, TFileMode::fmOpenRead);
        ASSERT_TRUE(first.TryLockExclusive());
        // Both streams belong to this process, so the lock has to count per stream and not per
        // process.
        TFileStream second(path, TFileMode::fmOpenRead);
        EXPECT_FALSE(second.TryLockExclusive());
        char byte = 0;
        second.ReadBuffer(&byte, 1);
        EXPECT_EQ(byte, 'x') << "a stream that does not lock still reads";
    }
    TFileStream again(path, TFileMode::fmOpenRead);
    EXPECT_TRUE(again.TryLockExclusive());
    std::filesystem::remove(path);
}
