/*
 * Lays the parts end to end on one line of positions, fixed at construction from the sizes given.
 * Read maps m_position to a part through PartAt, has Open switch files when the part changes, and
 * makes up the added line feeds itself. Seek just moves m_position and touches no file.
 */
#include "sources/JoinedFileStream.h"

#include "base/Exception.h"
#include "platform/stream/Tfilestream.h"

#include <algorithm>
#include <utility>

TJoinedFileStream::TJoinedFileStream(std::vector<TPart> parts)
    : m_parts(std::move(parts))
{
    m_starts.reserve(m_parts.size());
    for (const TPart& part : m_parts) {
        m_starts.push_back(m_size);
        m_size += part.Size + (part.AddLineEnd ? 1 : 0);
    }
}

TJoinedFileStream::~TJoinedFileStream() = default;

std::size_t TJoinedFileStream::PartAt(std::int64_t position) const
{
    // The last part starting at or before position. With sizes 5 (line feed added) and 3 the
    // starts are 0 and 6, so position 5 is still part 0. An empty part shares its start with the
    // next one and is skipped.
    const auto after = std::upper_bound(m_starts.begin(), m_starts.end(), position);
    return static_cast<std::size_t>(after - m_starts.begin()) - 1;
}

TFileStream& TJoinedFileStream::Open(std::size_t part)
{
    if (!m_open || m_openPart != part) {
        // Closed first, so two files are never open together; if opening then throws, m_open stays
        // null and the next call tries again.
        m_open.reset();
        m_open = std::make_unique<TFileStream>(m_parts[part].File, TFileMode::fmOpenRead);
        m_openPart = part;
    }
    return *m_open;
}

std::size_t TJoinedFileStream::Read(void* buffer, std::size_t count)
{
    auto* out = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < count && m_position < m_size) {
        const std::size_t index = PartAt(m_position);
        const TPart& part = m_parts[index];
        const std::int64_t inPart = m_position - m_starts[index];
        if (inPart >= part.Size) {
            // the line feed that follows a file without one
            out[done++] = '\n';
            ++m_position;
            continue;
        }
        TFileStream& file = Open(index);
        file.Seek(inPart, TSeekOrigin::soBeginning);
        const auto wanted = static_cast<std::size_t>(std::min<std::int64_t>(part.Size - inPart, count - done));
        const std::size_t got = file.Read(out + done, wanted);
        done += got;
        m_position += static_cast<std::int64_t>(got);
        if (got < wanted)
            break; // the file has shrunk
    }
    return done;
}

std::size_t TJoinedFileStream::Write(const void*, std::size_t)
{
    throw EWriteError(u"ストリームの書き込みエラー");
}

std::int64_t TJoinedFileStream::Seek(std::int64_t offset, TSeekOrigin origin)
{
    std::int64_t base = 0;
    if (origin == TSeekOrigin::soCurrent)
        base = m_position;
    else if (origin == TSeekOrigin::soEnd)
        base = m_size;
    // A position past the end is accepted, and Read then gives 0 bytes.
    if (base + offset < 0)
        throw EStreamError(u"ストリームのシークエラー");
    m_position = base + offset;
    return m_position;
}
