#pragma once

#include "platform/archive/InstalledArchivers.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>

// The installed archiver libraries less one, as on a machine where that library is missing.
class TArchiverLibrariesWithout : public IArchiverLibraries
{
public:
    explicit TArchiverLibrariesWithout(std::u16string missing)
        : m_missing(std::move(missing))
    {
    }
    std::unique_ptr<TArchiverLibrary> Load(std::u16string_view name) const override
    {
        return name == m_missing ? nullptr : InstalledArchiverLibraries().Load(name);
    }

private:
    std::u16string m_missing;
};
