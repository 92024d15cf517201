/*
 * Serves a stream both as a buffered sequence and by byte ranges. ReadByte and ReadBlock share one
 * buffer, of which the bytes from m_next up to m_filled are still to be handed out, and refill it
 * only when none are left. Read goes to the stream directly and leaves the buffer alone.
 */
#include "common/Tbigfilereader.h"

#include "base/Exception.h"
#include "platform/stream/Tfilestream.h"

#include <algorithm>
#include <utility>

namespace TFileUtility {
namespace {
std::size_t BufferSize(int kilobytes)
{
    // a buffer of no bytes would make every file look empty
    return static_cast<std::size_t>(std::max(kilobytes, 1)) * 1024;
}
} // namespace

TBigFileReader::TBigFileReader(const std::filesystem::path& fileName, int kilobytes)
    : TBigFileReader(std::make_unique<TFileStream>(fileName, TFileMode::fmOpenRead), kilobytes)
{
}

TBigFileReader::TBigFileReader(std::unique_ptr<TStream> stream, int kilobytes)
    : m_stream(std::move(stream))
    , m_buffer(BufferSize(kilobytes))
{
    if (!m_stream)
        throw EArgumentException(u"ファイルストリームがありません。");
    m_stream->Seek(0, TSeekOrigin::soBeginning);
}

TBigFileReader::~TBigFileReader() = default;

bool TBigFileReader::ReadByte(char& byte)
{
    if (m_next >= m_filled) {
        m_filled = m_stream->Read(m_buffer.data(), m_buffer.size());
        m_next = 0;
        if (m_filled == 0)
            return false;
    }
    byte = m_buffer[m_next++];
    return true;
}

std::string_view TBigFileReader::ReadBlock()
{
    if (m_next >= m_filled) {
        m_filled = m_stream->Read(m_buffer.data(), m_buffer.size());
        m_next = 0;
    }
    // The view points into m_buffer, so it holds only until the next refill by ReadByte or
    // ReadBlock.
    const std::string_view block(m_buffer.data() + m_next, m_filled - m_next);
    m_next = m_filled;
    return block;
}

// Comparing with the size less count avoids an overflow in offset + count: of 100 bytes, 10 can be
// read from offset 90 but not from 91.
std::string TBigFileReader::Read(std::int64_t offset, int count)
{
    // checked before anything is allocated, so that a broken length in a file cannot ask for gigabytes
    if (offset < 0 || count < 0 || offset > m_stream->GetSize() - count)
        throw EReadError(u"ストリームの読み込みエラー");
    std::string bytes(static_cast<std::size_t>(count), '\0');
    m_stream->Seek(offset, TSeekOrigin::soBeginning);
    m_stream->ReadBuffer(bytes.data(), bytes.size());
    return bytes;
}
} // namespace TFileUtility
