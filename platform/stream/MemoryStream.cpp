/*
 * Reads and writes a byte string at one shared position, which Seek may place beyond the end.
 */
#include "platform/stream/MemoryStream.h"

#include <algorithm>
#include <cstring>
#include <utility>

TMemoryStream::TMemoryStream(std::string bytes)
    : m_data(std::move(bytes))
{
}

std::size_t TMemoryStream::Read(void* buffer, std::size_t count)
{
    if (m_position >= m_data.size())
        return 0;
    // With 10 bytes and the position at 8, a request for 5 delivers 2.
    const std::size_t n = std::min(count, m_data.size() - m_position);
    std::memcpy(buffer, m_data.data() + m_position, n);
    m_position += n;
    return n;
}

std::size_t TMemoryStream::Write(const void* buffer, std::size_t count)
{
    if (count == 0)
        return 0;
    // Writing past the end fills the gap with zero bytes: 3 bytes at position 6 of a 4-byte stream
    // make it 9 long, with bytes 4 and 5 zero.
    if (m_position + count > m_data.size())
        m_data.resize(m_position + count);
    std::memcpy(m_data.data() + m_position, buffer, count);
    m_position += count;
    return count;
}

std::int64_t TMemoryStream::Seek(std::int64_t offset, TSeekOrigin origin)
{
    std::int64_t base = 0;
    if (origin == TSeekOrigin::soCurrent)
        base = static_cast<std::int64_t>(m_position);
    else if (origin == TSeekOrigin::soEnd)
        base = static_cast<std::int64_t>(m_data.size());
    // A target before the start becomes 0 instead of an error.
    m_position = static_cast<std::size_t>(std::max<std::int64_t>(0, base + offset));
    return static_cast<std::int64_t>(m_position);
}

std::int64_t TMemoryStream::GetSize()
{
    return static_cast<std::int64_t>(m_data.size());
}

void TMemoryStream::SetSize(std::int64_t size)
{
    m_data.resize(static_cast<std::size_t>(std::max<std::int64_t>(0, size)));
    // Shrinking pulls the position back to the new end.
    m_position = std::min(m_position, m_data.size());
}

void TMemoryStream::Clear()
{
    m_data.clear();
    m_position = 0;
}
