/*
 * Checks that a folder entry gets the same kind whether the type comes from readdir or has to be
 * looked up because the file system gave none. One folder holds a file, a folder, links and a
 * pipe, and each entry is classified both ways against one table of expected kinds.
 */
#include "sources/FolderEntryKind.h"

#include "support/TestTempFolder.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace {
TEST(FolderEntryKind, FileSystemThatGivesNoTypeGetsTheSameKinds)
{
    const TTestTempFolder folder;
    std::ofstream{folder / "file"};
    fs::create_directory(folder / "folder");
    fs::create_symlink(folder / "file", folder / "link-to-file");
    fs::create_symlink(folder / "link-to-file", folder / "link-to-link");
    fs::create_directory_symlink(folder / "folder", folder / "link-to-folder");
    fs::create_symlink(folder / "missing", folder / "dangling");
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
    // A link to a file counts as a plain file, even through a second link, while a link to a
    // folder is not taken for a folder.
    const std::map<std::string, TFolderEntryKind> expected{{"file", TFolderEntryKind::fekPlainFile},
                                                           {"folder", TFolderEntryKind::fekFolder},
                                                           {"link-to-file", TFolderEntryKind::fekPlainFile},
                                                           {"link-to-link", TFolderEntryKind::fekPlainFile},
                                                           {"link-to-folder", TFolderEntryKind::fekOther},
                                                           {"dangling", TFolderEntryKind::fekOther},
                                                           {"pipe", TFolderEntryKind::fekOther}};

    DIR* dir = ::opendir(folder.Path().c_str());
    ASSERT_NE(dir, nullptr);
    std::map<std::string, TFolderEntryKind> given;
    std::map<std::string, TFolderEntryKind> asked;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::string(entry->d_name) == "." || std::string(entry->d_name) == "..")
            continue;
        // The name is relative, so the open folder's descriptor goes along to resolve it. The next
        // call passes DT_UNKNOWN to force the lookup for the same entry.
        given[entry->d_name] = FolderEntryKind(::dirfd(dir), entry->d_name, entry->d_type);
        asked[entry->d_name] = FolderEntryKind(::dirfd(dir), entry->d_name, DT_UNKNOWN);
    }
    ::closedir(dir);
    EXPECT_EQ(given, expected);
    EXPECT_EQ(asked, expected);
    // With neither a type nor a valid descriptor the lookup cannot succeed, and the entry must
    // come out as fekOther rather than as a file.
    EXPECT_EQ(FolderEntryKind(-1, "file", DT_UNKNOWN), TFolderEntryKind::fekOther) << "nothing to ask";
}
} // namespace
