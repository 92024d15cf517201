#pragma once

#include "sources/archive/Tarchivefile.h"

// The tar archiver "TAR32.DLL": "-x %s %s" with the archive and the folder.
class TTar : public TArchiveFile
{
public:
    explicit TTar(const IArchiverLibraries& libraries);

protected:
    std::u16string GetMeltCommand(const std::u16string& archive, const std::u16string& folder) const override;
};
