/*
 * Turns the tool's INI parameter file into one request object. ReadParamFile fetches the values
 * one by one, and the constructor passes the extension through NormalizeExt, so it is held with
 * its leading dot whichever way the file spells it.
 */
#include "fileverb/Tparamfile.h"

#include "common/Tmeminifile.h"

namespace TFileverb {
TParamFile::TParamFile(std::u16string_view ext, std::u16string command, std::u16string fileType,
                       std::u16string iconFile, int iconIndex, int taskCommand, int close, bool allUsers)
    : Ext(NormalizeExt(ext))
    , Command(std::move(command))
    , FileType(std::move(fileType))
    , IconFile(std::move(iconFile))
    , IconIndex(iconIndex)
    , TaskCommand(taskCommand)
    , Close(close)
    , AllUsers(allUsers)
{
}

std::u16string TParamFile::GetTargetName() const
{
    return AllUsers ? u"すべてのユーザー" : u"現在のユーザー";
}

// The numbers are handed on as read: a task other than 1 or 2, or a negative icon index, is left
// for the caller to deal with.
TParamFile ReadParamFile(const std::filesystem::path& path)
{
    const TMemIniFile ini(path);
    const bool allUsers = ini.ReadBool(u"USER", u"ALL", false);
    const int close = ini.ReadInteger(u"TASK", u"CLOSE", 0);
    const int taskCommand = ini.ReadInteger(u"TASK", u"COMMAND", 0);
    const int iconIndex = ini.ReadInteger(u"EXT", u"ICON_INDEX", 0);
    std::u16string iconFile = ini.ReadString(u"EXT", u"ICON_FILE", u"");
    std::u16string fileType = ini.ReadString(u"EXT", u"FILE_TYPE", u"");
    std::u16string command = ini.ReadString(u"EXT", u"COMMAND", u"");
    const std::u16string ext = ini.ReadString(u"EXT", u"EXT", u"");
    return TParamFile(ext, std::move(command), std::move(fileType), std::move(iconFile), iconIndex, taskCommand, close,
                      allUsers);
}

std::u16string NormalizeExt(std::u16string_view ext)
{
    // The empty test must come first, as front() needs a character. An empty text does not become
    // ".", so callers can still test for it; "txt" becomes ".txt".
    if (ext.empty() || ext.front() == u'.')
        return std::u16string(ext);
    return u"." + std::u16string(ext);
}
} // namespace TFileverb
