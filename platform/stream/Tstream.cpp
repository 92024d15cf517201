/*
 * Builds the size, position, exact-length and copying operations on the Read, Write and Seek of
 * the derived streams.
 */
#include "platform/stream/Tstream.h"

#include "base/Exception.h"
#include "system/SystemError.h"

#include <algorithm>
#include <vector>

namespace {
std::u16string WithReason(std::u16string_view message, int error)
{
    return error == 0 ? std::u16string(message) : std::u16string(message) + u"。" + SystemErrorText(error);
}
} // namespace

// Finds the size by seeking to the end, then restores the position; a stream that cannot seek has
// to override it.
std::int64_t TStream::GetSize()
{
    const std::int64_t position = Seek(0, TSeekOrigin::soCurrent);
    const std::int64_t size = Seek(0, TSeekOrigin::soEnd);
    Seek(position, TSeekOrigin::soBeginning);
    return size;
}

std::int64_t TStream::GetPosition()
{
    return Seek(0, TSeekOrigin::soCurrent);
}

void TStream::SetPosition(std::int64_t position)
{
    Seek(position, TSeekOrigin::soBeginning);
}

void TStream::ReadBuffer(void* buffer, std::size_t count)
{
    // A count of 0 never reaches Read, so buffer may then be null.
    if (count != 0 && Read(buffer, count) != count)
        throw EReadError(WithReason(u"ストリームの読み込みエラー", LastError()));
}

void TStream::WriteBuffer(const void* buffer, std::size_t count)
{
    if (count != 0 && Write(buffer, count) != count)
        throw EWriteError(WithReason(u"ストリームの書き込みエラー", LastError()));
}

std::int64_t TStream::CopyFrom(TStream& source, std::int64_t count)
{
    if (count == 0) {
        source.SetPosition(0);
        count = source.GetSize();
    }
    // A count of 100 is copied in one chunk; 200000 takes three chunks of 65537 bytes and a last
    // one of 3389.
    std::vector<char> buffer(static_cast<std::size_t>(std::min<std::int64_t>(count, 64 * 1024)) + 1);
    std::int64_t left = count;
    while (left > 0) {
        const auto chunk = static_cast<std::size_t>(std::min<std::int64_t>(left, buffer.size()));
        // A source that ends early throws here, and the chunks already written stay in the target.
        source.ReadBuffer(buffer.data(), chunk);
        WriteBuffer(buffer.data(), chunk);
        left -= static_cast<std::int64_t>(chunk);
    }
    return count;
}
