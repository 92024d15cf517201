#include "common/LineReader.h"

#include "base/Exception.h"
#include "platform/stream/Tfilestream.h"
#include "system/SystemError.h"

#include <algorithm>
#include <cstring>

std::span<const std::string_view> TLineReader::Read(const std::filesystem::path& fileName)
{
    constexpr std::size_t kFirstRead = 16 * 1024;
    TFileStream stream(fileName, TFileMode::fmOpenRead);
    std::size_t filled = 0;
    for (;;) {
        if (filled == m_capacity) {
            const std::size_t capacity = std::max(kFirstRead, m_capacity * 2);
            auto bytes = std::make_unique_for_overwrite<char[]>(capacity);
            if (filled > 0)
                std::memcpy(bytes.get(), m_bytes.get(), filled);
            m_bytes = std::move(bytes);
            m_capacity = capacity;
        }
        const std::size_t read = stream.Read(m_bytes.get() + filled, m_capacity - filled);
        if (stream.LastError() != 0)
            throw EReadError(u"ファイル \"" + PathText(fileName) + u"\" を読み込めません。"
                             + SystemErrorText(stream.LastError()));
        filled += read;
        if (filled < m_capacity)
            break;
    }
    char* const begin = m_bytes.get();
    char* end = begin + filled;
    if (auto* const firstReturn = static_cast<char*>(std::memchr(begin, '\r', filled)))
        end = std::remove(firstReturn, end, '\r');
    m_lines.clear();
    for (char* start = begin;;) {
        auto* feed = static_cast<char*>(std::memchr(start, '\n', static_cast<std::size_t>(end - start)));
        if (feed == nullptr)
            feed = end;
        m_lines.emplace_back(start, static_cast<std::size_t>(feed - start));
        if (feed == end)
            return m_lines;
        start = feed + 1;
    }
}

void TLineReader::Trim(std::size_t keptBytes)
{
    if (m_capacity > keptBytes) {
        m_bytes.reset();
        m_capacity = 0;
        m_lines = std::vector<std::string_view>();
    }
}
