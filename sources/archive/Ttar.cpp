/*
 * Gives the shared archiver code its tar names and command, such as "-x a.tgz out/".
 */
#include "sources/archive/Ttar.h"

TTar::TTar(const IArchiverLibraries& libraries)
    : TArchiveFile(libraries)
{
    Init(u"TAR32.DLL", u"Tar");
}

std::u16string TTar::GetMeltCommand(const std::u16string& archive, const std::u16string& folder) const
{
    return u"-x " + archive + u" " + folder;
}
