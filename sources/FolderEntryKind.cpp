/*
 * Turns the type readdir gave into a kind, calling fstatat just where that type cannot settle it.
 */
#include "sources/FolderEntryKind.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

TFolderEntryKind FolderEntryKind(int folderFd, const char* name, unsigned char type)
{
    struct stat info
    {
    };
    if (type == DT_UNKNOWN) {
        // Not following links here keeps a link a DT_LNK, so a link to a folder reaches its own
        // case below and never counts as fekFolder.
        if (::fstatat(folderFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            return TFolderEntryKind::fekOther;
        type = static_cast<unsigned char>(IFTODT(info.st_mode));
    }
    switch (type) {
    case DT_DIR:
        return TFolderEntryKind::fekFolder;
    case DT_REG:
        return TFolderEntryKind::fekPlainFile;
    case DT_LNK:
        return ::fstatat(folderFd, name, &info, 0) == 0 && S_ISREG(info.st_mode) ? TFolderEntryKind::fekPlainFile
                                                                                 : TFolderEntryKind::fekOther;
    default:
        return TFolderEntryKind::fekOther;
    }
}
