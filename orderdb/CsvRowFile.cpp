/*
 * Writes rows as length-prefixed binary records to a work file and reads them back in order.
 * Append gathers rows in m_pending, StartWrite swaps that buffer with m_writing, and the thread in
 * WriteLoop puts it on disk; m_lock and m_busy settle which side may touch m_writing. A write
 * error surfaces later, when AwaitWrite collects the result. Flush must come before reading if
 * every row added is to be seen. TReader refills its buffer in pieces and hands out views into it.
 */
#include "orderdb/CsvRowFile.h"

#include "platform/sqlite/Esqliteexception.h"
#include "system/FileIo.h"
#include "system/SystemError.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

namespace {
constexpr int kSqliteIoError = 10; // SQLITE_IOERR
// Serves both as the amount that sets off a write and as the least a reader asks for at a time.
constexpr std::size_t kPieceBytes = 256 * 1024;
// kind, rowid and the sizes of the three texts
constexpr std::size_t kHeadBytes = 2 * sizeof(std::int64_t) + 3 * sizeof(std::uint32_t);

// The bytes keep the machine's own order, and ReadNumber takes them back in the same way.
template <typename TNumber> void AppendNumber(std::string& out, TNumber number)
{
    char bytes[sizeof number];
    std::memcpy(bytes, &number, sizeof number);
    out.append(bytes, sizeof number);
}

template <typename TNumber> TNumber ReadNumber(const char*& at)
{
    TNumber number;
    // Copied bytewise, because a number can lie at an unaligned address after texts of odd length.
    std::memcpy(&number, at, sizeof number);
    at += sizeof number;
    return number;
}

// a failure of the file is one of the store, whose callers take ESQLiteException
[[noreturn]] void Raise(std::u16string_view message, int error)
{
    throw ESQLiteException(std::u16string(message) + SystemErrorText(error), kSqliteIoError);
}

std::uint32_t TextSize(std::string_view text)
{
    if (text.size() > UINT32_MAX)
        Raise(u"注文の CSV テキストが大きすぎます。", EFBIG);
    return static_cast<std::uint32_t>(text.size());
}
} // namespace

TCsvRowFile::TCsvRowFile(std::filesystem::path path)
    : m_path(std::move(path))
    , m_file(TFileDescriptor::Open(m_path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600))
{
    if (!m_file.IsOpen())
        Raise(u"作業ファイル " + PathText(m_path) + u" を作れません。", errno);
    // Started last, once the file is known to be open and the members that WriteLoop uses exist.
    m_writer = std::jthread([this](std::stop_token stop) { WriteLoop(stop); });
}

TCsvRowFile::~TCsvRowFile()
{
    m_writer.request_stop();
    // The thread uses m_file, so it must end before the file is closed. A piece already handed
    // over is still written; rows that are only pending are dropped.
    m_writer.join();
    m_file.Close();
    std::error_code ignored;
    std::filesystem::remove(m_path, ignored);
}

void TCsvRowFile::Append(const TRow& row)
{
    if (m_pending.size() >= kPieceBytes)
        StartWrite();
    // The sizes are checked before anything is appended, so a text too large raises without
    // leaving half a record. Texts of 10, 0 and 5 bytes make a record of 28 + 15 = 43 bytes.
    const std::uint32_t sizes[] = {TextSize(row.head), TextSize(row.tail), TextSize(row.items)};
    AppendNumber(m_pending, row.kind);
    AppendNumber(m_pending, row.orderRowId);
    for (const std::uint32_t size : sizes)
        AppendNumber(m_pending, size);
    m_pending += row.head;
    m_pending += row.tail;
    m_pending += row.items;
}

void TCsvRowFile::Flush()
{
    StartWrite();
    AwaitWrite();
}

void TCsvRowFile::StartWrite()
{
    AwaitWrite();
    if (m_pending.empty())
        return;
    {
        const std::lock_guard lock(m_lock);
        // AwaitWrite has left m_writing empty, so the swap also gives m_pending an empty buffer to
        // fill.
        m_writing.swap(m_pending);
        m_busy = true;
    }
    m_changed.notify_all();
}

void TCsvRowFile::AwaitWrite()
{
    std::unique_lock lock(m_lock);
    m_changed.wait(lock, [this] { return !m_busy; });
    // Taking the result out resets it, so one failure is raised once. With 60 of 100 bytes
    // written, the last 40 go back to the front of m_pending.
    const TFileIo::TResult written = std::exchange(m_written, {});
    if (written.error != 0) {
        // what went out stays out; the rest waits for the next try, before the rows added since
        m_pending.insert(0, m_writing, written.done);
    }
    m_writing.clear();
    lock.unlock();
    if (written.error != 0)
        Raise(u"作業ファイル " + PathText(m_path) + u" に書き込めません。", written.error);
}

void TCsvRowFile::WriteLoop(std::stop_token stop)
{
    std::unique_lock lock(m_lock);
    // Turns false only when a stop was requested and no piece is waiting.
    while (m_changed.wait(lock, stop, [this] { return m_busy; })) {
        // m_busy keeps the other side off m_writing, so the slow write can run without the lock.
        lock.unlock();
        const TFileIo::TResult written = TFileIo::WriteFully(m_file.Get(), m_writing.data(), m_writing.size());
        lock.lock();
        m_written = written;
        m_busy = false;
        m_changed.notify_all();
    }
}

TCsvRowFile::TReader::TReader(const std::filesystem::path& path)
    : m_file(TFileDescriptor::Open(path, O_RDONLY))
{
    if (!m_file.IsOpen())
        Raise(u"作業ファイル " + PathText(path) + u" を開けません。", errno);
}

bool TCsvRowFile::TReader::Next(TRow& row)
{
    // No byte left is a proper end of the file; 1 to 27 bytes left are a broken record and raise
    // below.
    if (!Fill(1))
        return false;
    if (!Fill(kHeadBytes))
        Raise(u"作業ファイルが途中で終わっています。", EIO);
    const char* at = m_buffer.data() + m_next;
    row.kind = ReadNumber<std::int64_t>(at);
    row.orderRowId = ReadNumber<std::int64_t>(at);
    std::size_t sizes[3];
    for (std::size_t& size : sizes)
        size = ReadNumber<std::uint32_t>(at);
    if (!Fill(kHeadBytes + sizes[0] + sizes[1] + sizes[2]))
        Raise(u"作業ファイルが途中で終わっています。", EIO);
    // Worked out anew, since Fill may have moved the buffer.
    at = m_buffer.data() + m_next + kHeadBytes;
    row.head = std::string_view(at, sizes[0]);
    row.tail = std::string_view(at + sizes[0], sizes[1]);
    row.items = std::string_view(at + sizes[0] + sizes[1], sizes[2]);
    m_next += kHeadBytes + sizes[0] + sizes[1] + sizes[2];
    return true;
}

bool TCsvRowFile::TReader::Fill(std::size_t count)
{
    while (m_buffer.size() - m_next < count && !m_end) {
        // Moves the unread rest to the front, which ends the views handed out by the call of Next
        // before.
        m_buffer.erase(0, m_next);
        m_next = 0;
        const std::size_t have = m_buffer.size();
        // The loop condition keeps have below count, so the difference cannot wrap. A record of
        // 300000 bytes with 1000 at hand asks for 299000, a small one for 262144.
        const std::size_t wanted = std::max(kPieceBytes, count - have);
        m_buffer.resize(have + wanted);
        const TFileIo::TResult result = TFileIo::ReadFully(m_file.Get(), m_buffer.data() + have, wanted);
        m_buffer.resize(have + result.done);
        if (result.error != 0)
            Raise(u"作業ファイルを読めません。", result.error);
        // A read shorter than asked, without an error, means the end of the file, so no further
        // read is tried.
        m_end = result.done < wanted;
    }
    return m_buffer.size() - m_next >= count;
}
