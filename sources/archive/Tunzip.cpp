/*
 * Gives the shared archiver code its ZIP names and command, such as "-x -s -V -i -C a.zip out/".
 */
#include "sources/archive/Tunzip.h"

TUnZip::TUnZip(const IArchiverLibraries& libraries)
    : TArchiveFile(libraries)
{
    Init(u"UNZIP32.DLL", u"UnZip");
}

std::u16string TUnZip::GetMeltCommand(const std::u16string& archive, const std::u16string& folder) const
{
    return u"-x -s -V -i -C " + archive + u" " + folder;
}
