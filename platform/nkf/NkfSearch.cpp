/*
 * Puts together the default search, adding the program's folder only when it is known, so no empty
 * path gets in.
 */
#include "platform/nkf/NkfSearch.h"

#include "system/ProgramFile.h"

TNkfSearch TNkfSearch::Default()
{
    TNkfSearch search;
    if (std::filesystem::path folder = ProgramFolder(); !folder.empty())
        search.folders.push_back(std::move(folder));
    return search;
}

std::filesystem::path TNkfSearch::ProgramFolder()
{
    return TProgramFile::Folder();
}
