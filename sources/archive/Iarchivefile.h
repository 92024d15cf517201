#pragma once

#include <cstdint>
#include <string>

// One archiver library in use: loaded by name, asked about an archive, told to unpack one. Shared; the
// library is unloaded when the last reference goes.
class IArchiveFile
{
public:
    virtual ~IArchiveFile() = default;

    // Loads the library anew; false when it cannot be loaded.
    virtual bool LoadDll() = 0;
    // Raises Exception "<library>が見つかりません。" when the library is not loaded and cannot be.
    virtual void CheckDll() = 0;
    // what the library wrote during the last Melt
    virtual std::u16string GetOutput() const = 0;
    // 0 when the library has no version entry point
    virtual int GetVersion() = 0;
    // false for a missing file or a library without the entry point
    virtual bool CheckArchive(const std::u16string& archiveFile) = 0;
    // Unpacks the archive into the folder (created when missing); true on success.
    virtual bool Melt(std::uintptr_t window, const std::u16string& archiveFile, const std::u16string& folder) = 0;
    virtual std::u16string GetDllName() const = 0;
};
