/*
 * Builds a compact TFolderFileList for this one call and expands it into full UTF-16 paths.
 */
#include "sources/FolderFiles.h"

#include "sources/FolderFileList.h"

std::vector<std::u16string> ListFolderFiles(const std::u16string& folder, bool recursive,
                                            const std::function<bool(std::u16string_view name)>& filter)
{
    return TFolderFileList(folder, recursive, filter).Paths();
}
