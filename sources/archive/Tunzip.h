#pragma once

#include "sources/archive/Tarchivefile.h"

// The ZIP archiver "UNZIP32.DLL": "-x -s -V -i -C %s %s" with the archive and the folder.
class TUnZip : public TArchiveFile
{
public:
    explicit TUnZip(const IArchiverLibraries& libraries);

protected:
    std::u16string GetMeltCommand(const std::u16string& archive, const std::u16string& folder) const override;
};
