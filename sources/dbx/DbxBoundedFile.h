#pragma once

#include "platform/stream/Tstream.h"

#include <cstdint>

// A DBX file read within a budget. A damaged file whose objects lead to the same bytes again and again
// (many messages on one text) would cost their number times the file's size; here every read counts at
// least 64 bytes, for the cost of a seek, and the bytes of all reads may come to four times the file's size
// and 1 MiB more, beyond which a read raises DbxException. Read only.
class TDbxBoundedFile : public TStream
{
public:
    explicit TDbxBoundedFile(TStream& file);

    std::size_t Read(void* buffer, std::size_t count) override;
    std::size_t Write(const void* buffer, std::size_t count) override;
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
    std::int64_t GetSize() override { return m_size; }
    int LastError() const noexcept override { return m_file.LastError(); }

private:
    TStream& m_file;
    std::int64_t m_size;
    std::uint64_t m_budget;
    std::uint64_t m_spent = 0;
};
