#pragma once

#include "sources/archive/Tarchivefile.h"

// The CAB archiver "CAB32.DLL": "-x -o %s %s" with the archive and the folder.
class TCab : public TArchiveFile
{
public:
    explicit TCab(const IArchiverLibraries& libraries);

protected:
    std::u16string GetMeltCommand(const std::u16string& archive, const std::u16string& folder) const override;
};
