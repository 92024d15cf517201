#pragma once

#include <filesystem>
#include <vector>

// Where the kanji-conversion library is looked for: the folders in order (absolute ones only), then, when
// loaderPaths is set, the dynamic loader's own search (LD_LIBRARY_PATH, the program's run path, the
// system's library folders). The current folder is never searched.
struct TNkfSearch
{
    std::vector<std::filesystem::path> folders;
    bool loaderPaths = true;

    // The program's own folder, then the loader's paths.
    static TNkfSearch Default();
    // The folder of the running program (from /proc/self/exe); empty when it cannot be told.
    static std::filesystem::path ProgramFolder();
};
