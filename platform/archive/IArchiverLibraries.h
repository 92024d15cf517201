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
