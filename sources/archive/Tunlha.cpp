/*
 * Gives the shared archiver code its LZH names and command, such as "x a.lzh out/ *".
 */
#include "sources/archive/Tunlha.h"

TUnLha::TUnLha(const IArchiverLibraries& libraries)
    : TArchiveFile(libraries)
{
    Init(u"UNLHA32.DLL", u"Unlha");
}

std::u16string TUnLha::GetMeltCommand(const std::u16string& archive, const std::u16string& folder) const
{
    return u"x " + archive + u" " + folder + u" *";
}
