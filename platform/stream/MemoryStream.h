/*
 * Offers a growable byte string through the TStream interface.
 */
#pragma once

#include "platform/stream/Tstream.h"

#include <string>
#include <string_view>

// A stream held in memory; its bytes are a byte string.
class TMemoryStream : public TStream
{
public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::string bytes);

    std::size_t Read(void* buffer, std::size_t count) override;
    std::size_t Write(const void* buffer, std::size_t count) override;
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
    std::int64_t GetSize() override;

    void SetSize(std::int64_t size);
    void Clear();
    // Refers to the live buffer, so later writes, SetSize and Clear change what the caller sees.
    const std::string& Memory() const noexcept { return m_data; }

private:
    std::string m_data;
    // Counts from 0 and may exceed m_data.size() after Seek.
    std::size_t m_position = 0;
};
