/*
 * Gives the shared archiver code its CAB names and command, such as "-x -o a.cab out/".
 */
#include "sources/archive/Tcab.h"

TCab::TCab(const IArchiverLibraries& libraries)
    : TArchiveFile(libraries)
{
    Init(u"CAB32.DLL", u"Cab");
}

std::u16string TCab::GetMeltCommand(const std::u16string& archive, const std::u16string& folder) const
{
    return u"-x -o " + archive + u" " + folder;
}
