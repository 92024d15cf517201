/*
 * Reads a file into one buffer that is reused between calls, squeezes out the CRs in place and
 * cuts the rest into views at each LF. The views point into that buffer, so a later Read, or a
 * Trim that frees it, ends them.
 */
#include "common/LineReader.h"

#include "base/Exception.h"
#include "platform/stream/Tfilestream.h"
#include "system/SystemError.h"

#include <algorithm>
#include <cstring>

std::span<const std::string_view> TLineReader::Read(const std::filesystem::path& fileName)
{
    TFileStream stream(fileName, TFileMode::fmOpenRead);
    // the size the file had when it was opened comes in one read, and the file is taken to end there; one
    // that has grown since (or tells no size) is read on to its end
    const std::size_t opened = stream.OpenedSize();
    std::size_t filled = 0;
    for (bool toEnd = false;;) {
        // One byte more than expected is asked for, so that growth shows: for 100 bytes opened,
        // filled <= 100 ends the loop, 101 or more reads on.
        Reserve(filled, (toEnd ? filled : opened) + 1);
        const std::size_t room = m_capacity - filled;
        const std::size_t wanted = toEnd ? room : std::max<std::size_t>(opened, 1) - filled;
        const std::size_t read = stream.ReadAtLeast(m_bytes.get() + filled, room, wanted);
        if (stream.LastError() != 0)
            throw EReadError(u"ファイル \"" + PathText(fileName) + u"\" を読み込めません。"
                             + SystemErrorText(stream.LastError()));
        filled += read;
        // When reading to the end, a buffer left partly empty means the stream is done; a full one
        // is doubled by Reserve for the next round.
        if (toEnd ? filled < m_capacity : filled <= opened)
            break;
        toEnd = true;
    }
    char* const begin = m_bytes.get();
    char* end = begin + filled;
    // "a\r\nb" shrinks to "a\nb" and end moves back; bytes before the first CR stay untouched.
    if (auto* const firstReturn = static_cast<char*>(std::memchr(begin, '\r', filled)))
        end = std::remove(firstReturn, end, '\r');
    m_lines.clear();
    for (char* start = begin;;) {
        auto* feed = static_cast<char*>(std::memchr(start, '\n', static_cast<std::size_t>(end - start)));
        if (feed == nullptr)
            feed = end;
        // An empty file gives one empty line, and "a\n" gives "a" and "".
        m_lines.emplace_back(start, static_cast<std::size_t>(feed - start));
        if (feed == end)
            return m_lines;
        start = feed + 1;
    }
}

void TLineReader::Reserve(std::size_t kept, std::size_t needed)
{
    constexpr std::size_t kFirstRead = 16 * 1024;
    if (needed <= m_capacity)
        return;
    const std::size_t capacity = std::max({kFirstRead, m_capacity * 2, needed});
    auto bytes = std::make_unique_for_overwrite<char[]>(capacity);
    if (kept > 0)
        std::memcpy(bytes.get(), m_bytes.get(), kept);
    m_bytes = std::move(bytes);
    m_capacity = capacity;
}

void TLineReader::Trim(std::size_t keptBytes)
{
    if (m_capacity > keptBytes) {
        m_bytes.reset();
        m_capacity = 0;
        // Assigning a new vector frees the storage, which clear() would keep.
        m_lines = std::vector<std::string_view>();
    }
}
