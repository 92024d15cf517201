#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The entry points of an archiver library, as the Windows archiver libraries export them.
// The command: window handle, command line (bytes of the file system's encoding), output buffer and its size;
// 0 on success. The library writes a zero-terminated text into the buffer, cut to fit.
using TArchiverCommand
    = int (*)(std::uintptr_t window, const char* commandLine, char* output, std::uint32_t outputSize);
// File name and mode; non-zero when the file is an archive the library can read.
using TArchiverCheckArchive = int (*)(const char* fileName, int mode);
// The library's version number.
using TArchiverGetVersion = int (*)();

// One loaded archiver library ("UNZIP32.DLL") and its entry points by name: the command under the
// library's prefix ("UnZip"), the others under the prefix followed by "CheckArchive" and "GetVersion".
class TArchiverLibrary
{
public:
    struct TExports
    {
        std::string_view Prefix;
        TArchiverCommand Command = nullptr;
        TArchiverCheckArchive CheckArchive = nullptr;
        TArchiverGetVersion GetVersion = nullptr;
    };

    TArchiverLibrary(std::u16string name, const TExports& exports);

    const std::u16string& Name() const noexcept { return m_name; }
    // null when the library exports nothing of that name
    TArchiverCommand FindCommand(std::string_view name) const;
    TArchiverCheckArchive FindCheckArchive(std::string_view name) const;
    TArchiverGetVersion FindGetVersion(std::string_view name) const;

private:
    std::u16string m_name;
    TExports m_exports;
};
