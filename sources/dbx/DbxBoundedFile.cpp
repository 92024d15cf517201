/*
 * Wraps a stream and charges each read against a budget fixed from the file's size at
 * construction; seeks pass through uncharged and writes store nothing.
 */
#include "sources/dbx/DbxBoundedFile.h"

#include "sources/dbx/Dbxexception.h"

#include <algorithm>

namespace {
constexpr std::uint64_t kLeastReadCost = 64;
constexpr std::uint64_t kSizeMultiple = 4;
constexpr std::uint64_t kAllowance = 1024 * 1024;
} // namespace

TDbxBoundedFile::TDbxBoundedFile(TStream& file)
    : m_file(file)
    , m_size(file.GetSize())
    , m_budget(static_cast<std::uint64_t>(std::max<std::int64_t>(m_size, 0)) * kSizeMultiple + kAllowance)
{
}

std::size_t TDbxBoundedFile::Read(void* buffer, std::size_t count)
{
    // The requested count is charged before reading. A 1000-byte file has a budget of 1052576,
    // enough for 16446 one-byte reads at 64 each.
    m_spent += std::max<std::uint64_t>(count, kLeastReadCost);
    if (m_spent > m_budget)
        throw TOeDbx::DbxException(u"ファイルの同じ部分を繰り返し読むことになるため、これ以上読み込みません。");
    return m_file.Read(buffer, count);
}

std::size_t TDbxBoundedFile::Write(const void*, std::size_t)
{
    return 0;
}

std::int64_t TDbxBoundedFile::Seek(std::int64_t offset, TSeekOrigin origin)
{
    return m_file.Seek(offset, origin);
}
