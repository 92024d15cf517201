#pragma once

#include "platform/archive/IArchiverLibraries.h"

// The four archiver libraries over libarchive: "UNLHA32.DLL" (prefix "Unlha"), "UNZIP32.DLL" ("UnZip"),
// "CAB32.DLL" ("Cab") and "TAR32.DLL" ("Tar"). Their commands take the forms the callers build:
//   Unlha "x <archive> <folder/> *", UnZip "-x -s -V -i -C <archive> <folder/>",
//   Cab "-x -o <archive> <folder/>", Tar "-x <archive> <folder/>".
// A path holding a blank comes in double quotes, a double quote inside it doubled. Other switches are
// passed over; an unknown command, or a file pattern other than "*", is refused. The unpacked size is
// bounded by the archive's size and the folder's free space (ArchiveLimitsFor).
const IArchiverLibraries& InstalledArchiverLibraries();
