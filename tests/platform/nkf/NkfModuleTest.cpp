/*
 * Checks how TNkfModule turns a Windows library name into a file name, looks for that file where a
 * TNkfSearch allows, and gives out its symbols. A search is a list of folders tried in order, plus
 * a flag that lets the system loader use its own paths. Stub libraries stand in for the real one,
 * and the current folder must never be searched.
 */
#include "platform/nkf/NkfModule.h"
#include "platform/nkf/NkfSearch.h"

#include "support/NkfStub.h"
#include "support/ScopedCurrentFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

bool LoaderSearchesCurrentFolder()
{
    const char* paths = std::getenv("LD_LIBRARY_PATH");
    if (paths == nullptr)
        return false;
    // An empty entry in this variable also means the current folder. The added colons make one at
    // either end visible: "/a:" becomes ":/a::", which contains "::".
    const std::string text = std::string(":") + paths + ":";
    return text.find("::") != text.npos || text.find(":.:") != text.npos;
}

// Folder and extension are dropped and the rest is put in lower case between "lib" and ".so". A
// name that is left empty, or holds a blank or non-ASCII characters, gives an empty result.
TEST(NkfModuleFileName, FollowsTheWindowsName)
{
    const struct
    {
        const char* name;
        std::u16string libraryName;
        std::string fileName;
    } cases[] = {
        {"upper_case", u"NKF32.DLL", "libnkf32.so"},
        {"lower_case", u"nkf32.dll", "libnkf32.so"},
        {"without_extension", u"NKF32", "libnkf32.so"},
        {"windows_folder_dropped", u"C:\\Windows\\NKF32.DLL", "libnkf32.so"},
        {"relative_folder_dropped", u"../lib/NKF32.DLL", "libnkf32.so"},
        {"empty", u"", ""},
        {"extension_only", u".DLL", ""},
        {"blank_inside", u"NKF 32.DLL", ""},
        {"not_ascii", u"日本.DLL", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TNkfModule::FileNameOf(c.libraryName), c.fileName);
    }
}

TEST(NkfModule, OpensFromAFolderAndFindsItsSymbols)
{
    const TNkfModule module = TNkfModule::Open(u"NKF32.DLL", TNkfStub::Search());
    ASSERT_TRUE(module.IsLoaded());
    EXPECT_NE(module.Symbol("NkfConvert"), nullptr);
    EXPECT_EQ(module.Symbol("NoSuchEntryPoint"), nullptr);
}

TEST(NkfModule, TriesTheFoldersInOrder)
{
    // The missing folder is passed over. The library in the second one lacks ToHankaku, so the
    // null symbol below shows that the search stopped there and did not go on to the third.
    const TNkfSearch search{{TNkfStub::Folder("missing"), TNkfStub::Folder("without_ToHankaku"), TNkfStub::Folder()},
                            false};
    const TNkfModule module = TNkfModule::Open(u"NKF32.DLL", search);
    ASSERT_TRUE(module.IsLoaded());
    EXPECT_EQ(module.Symbol("ToHankaku"), nullptr);
}

TEST(NkfModule, NothingLoadedIsNoError)
{
    TNkfModule module = TNkfModule::Open(u"NKF32.DLL", TNkfSearch{{TNkfStub::Folder("missing")}, false});
    EXPECT_FALSE(module.IsLoaded());
    EXPECT_EQ(module.Symbol("NkfConvert"), nullptr);
    EXPECT_FALSE(TNkfModule::Open(u"", TNkfStub::Search()).IsLoaded());
    // Closing must be harmless when nothing was loaded.
    module.Close();
}

TEST(NkfModule, NeverLooksInTheCurrentFolder)
{
    if (LoaderSearchesCurrentFolder())
        GTEST_SKIP() << "LD_LIBRARY_PATH names the current folder";
    // The library lies in the current folder now, so a lookup there would succeed and fail the
    // test.
    const TScopedCurrentFolder inStubFolder(TNkfStub::Folder());
    EXPECT_FALSE(TNkfModule::Open(u"NKF32.DLL", TNkfSearch{{}, true}).IsLoaded());
    // a relative folder would be read against the current one
    const TScopedCurrentFolder inStubRoot(TNkfStub::Folder().parent_path());
    EXPECT_FALSE(TNkfModule::Open(u"NKF32.DLL", TNkfSearch{{"full"}, false}).IsLoaded());
}

TEST(NkfModule, DefaultSearchLooksBesideTheProgram)
{
    const std::filesystem::path programFolder = TNkfSearch::ProgramFolder();
    ASSERT_FALSE(programFolder.empty());
    // a name of its own, so that no other test finds it while it lies there
    const std::filesystem::path probe = programFolder / "libnkfprobe.so";
    std::filesystem::copy_file(TNkfStub::Folder() / "libnkf32.so", probe,
                               std::filesystem::copy_options::overwrite_existing);
    const TNkfModule module = TNkfModule::Open(u"NKFPROBE.DLL", TNkfSearch::Default());
    // Removed before the assertions, so that a failure does not leave it behind. A loaded library
    // stays usable after its file is deleted.
    std::filesystem::remove(probe);
    ASSERT_TRUE(module.IsLoaded());
    EXPECT_NE(module.Symbol("SetNkfOption"), nullptr);
}

TEST(NkfModule, LoaderPathsFindSystemLibraries)
{
    // the SQLite development files put libsqlite3.so in the loader's paths
    TNkfModule module = TNkfModule::Open(u"SQLITE3.DLL", TNkfSearch{{}, true});
    if (!module.IsLoaded())
        GTEST_SKIP() << "no libsqlite3.so in the loader's paths";
    EXPECT_NE(module.Symbol("sqlite3_libversion"), nullptr);
    // With the flag off the same library is not found, so it was the loader's paths that gave it
    // above.
    EXPECT_FALSE(TNkfModule::Open(u"SQLITE3.DLL", TNkfSearch{{}, false}).IsLoaded());
}

} // namespace
