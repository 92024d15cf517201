#pragma once

#include "platform/archive/InstalledArchivers.h"
#include "sources/archive/Iarchivefile.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

enum class TArchieveType
{
    NONE,
    LZH,
    ZIP,
    CAB,
    TAR
};

// Picks the archiver of a file by its extension and unpacks the file with it.
class TArchiver
{
public:
    // the window handle is handed to the archiver libraries
    explicit TArchiver(std::uintptr_t handle, const IArchiverLibraries& libraries = InstalledArchiverLibraries());

    // By the last extension of the name, without regard to ASCII case: .LZH .LHA .LZS, .ZIP .JAR, .CAB,
    // .TAR .TGZ .TAZ .GZ; NONE for any other name.
    static TArchieveType GetArchiveType(std::u16string_view fileName);
    // null for NONE
    std::shared_ptr<IArchiveFile> GetArchiveFile(TArchieveType type) const;
    std::shared_ptr<IArchiveFile> GetArchiveFile(std::u16string_view fileName) const;
    std::shared_ptr<IArchiveFile> CreateUnLha() const;
    std::shared_ptr<IArchiveFile> CreateUnZip() const;
    std::shared_ptr<IArchiveFile> CreateCab() const;
    std::shared_ptr<IArchiveFile> CreateTar() const;
    // the library's name when the type has an archiver whose library cannot be loaded, else empty
    std::u16string HasArchiveDll(TArchieveType type) const;

    // Unpacks the archive into the folder. False with the reason in GetMessage when the extension names no
    // archiver, its library cannot be loaded or the library fails; a failure of the library names the
    // archive and gives the library's own text.
    bool Melt(const std::u16string& fileName, const std::u16string& folder);
    const std::u16string& GetMessage() const noexcept { return m_message; }

private:
    std::uintptr_t m_handle;
    const IArchiverLibraries* m_libraries;
    std::u16string m_message;
};
