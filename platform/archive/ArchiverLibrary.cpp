/*
 * Answers look-ups by comparing the whole name, case included, with names built from the prefix:
 * under "Tar", "TarGetVersion" is found and "targetversion" gives null.
 */
#include "platform/archive/ArchiverLibrary.h"

#include <utility>

// Exports are copied, but Prefix is only a view, so its text must outlive the library.
TArchiverLibrary::TArchiverLibrary(std::u16string name, const TExports& exports)
    : m_name(std::move(name))
    , m_exports(exports)
{
}

TArchiverCommand TArchiverLibrary::FindCommand(std::string_view name) const
{
    return name == m_exports.Prefix ? m_exports.Command : nullptr;
}

TArchiverCheckArchive TArchiverLibrary::FindCheckArchive(std::string_view name) const
{
    return name == std::string(m_exports.Prefix) + "CheckArchive" ? m_exports.CheckArchive : nullptr;
}

TArchiverGetVersion TArchiverLibrary::FindGetVersion(std::string_view name) const
{
    return name == std::string(m_exports.Prefix) + "GetVersion" ? m_exports.GetVersion : nullptr;
}
