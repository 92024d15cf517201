#pragma once

#include "sources/archive/Tarchivefile.h"

// The LZH archiver "UNLHA32.DLL": "x %s %s *" with the archive and the folder.
class TUnLha : public TArchiveFile
{
public:
    explicit TUnLha(const IArchiverLibraries& libraries);

protected:
    std::u16string GetMeltCommand(const std::u16string& archive, const std::u16string& folder) const override;
};
