#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

// Reads files whole, one read each (the size the file has when it is opened), and gives their lines as
// TFileUtility::ReadLines cuts them (LF ends a line, CR is dropped wherever it stands, what follows the last LF is the
// last line), as views into storage that the reader keeps for the next file.
class TLineReader
{
public:
    // The lines stay valid until the next Read. Raises EFOpenError as ReadLines does, and EReadError when
    // the file cannot be read to its end.
    std::span<const std::string_view> Read(const std::filesystem::path& fileName);
    // Lets go of storage grown for a large file.
    void Trim(std::size_t keptBytes);

private:
    // Room for needed bytes, the first kept of them kept.
    void Reserve(std::size_t kept, std::size_t needed);

    std::unique_ptr<char[]> m_bytes;
    std::size_t m_capacity = 0;
    std::vector<std::string_view> m_lines;
};
