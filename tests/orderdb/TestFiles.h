/*
 * Reads and writes whole files in binary mode, so tests compare line ends and byte order marks
 * exactly as stored. Both functions throw if the file cannot be opened, which fails the calling
 * test instead of letting it go on with empty content.
 */
#pragma once

#include "base/Utf.h"
#include "system/SystemError.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

inline std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read " + path.string());
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file)
        throw std::runtime_error("cannot write " + path.string());
}

inline const std::string kUtf8Bom = "\xEF\xBB\xBF";
