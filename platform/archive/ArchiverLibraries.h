#pragma once

#include "platform/archive/ArchiverLibrary.h"

#include <memory>
#include <string_view>

// Where archiver libraries are loaded from by name.
class IArchiverLibraries
{
public:
    virtual ~IArchiverLibraries() = default;
    // The library of that name, compared without regard to ASCII case; null when it cannot be loaded.
    virtual std::unique_ptr<TArchiverLibrary> Load(std::u16string_view name) const = 0;
};

// The four archiver libraries over libarchive: "UNLHA32.DLL" (prefix "Unlha"), "UNZIP32.DLL" ("UnZip"),
// "CAB32.DLL" ("Cab") and "TAR32.DLL" ("Tar"). Their commands take the forms the callers build:
//   Unlha "x <archive> <folder/> *", UnZip "-x -s -V -i -C <archive> <folder/>",
//   Cab "-x -o <archive> <folder/>", Tar "-x <archive> <folder/>".
// A path holding a blank comes in double quotes, a double quote inside it doubled. Other switches are
// passed over; an unknown command, or a file pattern other than "*", is refused.
const IArchiverLibraries& InstalledArchiverLibraries();
