/*
 * Checks the program's settings: the defaults without a file, saving and reading back, the switch
 * for an optional conversion library, and the shared instance. The tests work in configuration
 * folders made for them. The library switch reaches beyond the settings object into static state
 * of TCharNkfConv, which a test prepares through UseLibrary and TearDown puts back.
 */
#include "app/Tappini.h"

#include "common/Tmeminifile.h"
#include "mail/INkfBinding.h"
#include "mail/Tcharnkfconv.h"
#include "support/XdgTestFolders.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {
// A library that loads, and one that does not.
class TLoadedNkf : public INkfBinding
{
public:
    bool IsSupportedCodePage(int) const override { return false; }
    std::u16string ToUnicode(std::string_view, int) override { return {}; }
    std::u16string DecodeMime(std::string_view) override { return {}; }
};

class AppIni : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Static state outlives the test, so a switch or loader left behind could decide the
        // outcome of a later one.
        TCharNkfConv::SetUseNkf(false);
        TCharNkfConv::SetNkfLoader({});
    }

    static void UseLibrary(bool loads)
    {
        TCharNkfConv::SetNkfLoader(
            [loads]() -> std::unique_ptr<INkfBinding> { return loads ? std::make_unique<TLoadedNkf>() : nullptr; });
    }

    fs::path Folder() const { return m_folders.Config() / "Brenlow" / "TovrenR"; }

    TXdgTestFolders m_folders;
};

TEST_F(AppIni, FirstStartGivesTheDefaultsAndMakesTheFolder)
{
    TAppIni settings;
    EXPECT_EQ(settings.GetIniFileName(), Folder() / "TovrenR.ini");
    // Constructing the object is enough to make the folder; nothing has been loaded or saved yet.
    EXPECT_TRUE(fs::is_directory(Folder()));
    settings.LoadFromFile(settings.GetIniFileName());
    EXPECT_EQ(settings.GetWindowPosition(), (TWindowPosition{0, 0, 434, 449}));
    EXPECT_FALSE(settings.GetWindowPositionRestore());
    EXPECT_FALSE(settings.GetProjectFileRestore());
    EXPECT_TRUE(settings.GetProjectFileNameList().empty());
    EXPECT_FALSE(settings.GetInTaskTray());
    EXPECT_FALSE(settings.GetUseNkf32DLL());
    EXPECT_EQ(settings.GetWindowMonitors(), 0);
    EXPECT_FALSE(fs::exists(settings.GetIniFileName())) << "nothing is written by loading";
}

TEST_F(AppIni, SavesTheInfoSectionAfterStartupAndReadsItBack)
{
    UseLibrary(true);
    TAppIni settings;
    settings.SetWindowMonitors(2);
    settings.SetUseNkf32DLL(true);
    EXPECT_TRUE(TCharNkfConv::IsUseNkf());
    // Removes the folder that the constructor made, so Save has to create it again.
    fs::remove_all(m_folders.Config() / "Brenlow");
    settings.Save();
    const TMemIniFile ini(settings.GetIniFileName());
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::u16string>{u"SYSTEM", u"STARTUP", u"INFO"}));
    EXPECT_EQ(ini.ReadSection(u"INFO"), (std::vector<std::u16string>{u"UseNkf32DLL", u"FWindowMonitors"}));

    // Without this the switch would still be on from SetUseNkf32DLL above, and the check after
    // loading would prove nothing.
    TCharNkfConv::SetUseNkf(false);
    TAppIni loaded;
    loaded.LoadFromFile(loaded.GetIniFileName());
    EXPECT_TRUE(loaded.GetUseNkf32DLL());
    EXPECT_TRUE(TCharNkfConv::IsUseNkf()) << "loading a true value switches the library on";
    EXPECT_EQ(loaded.GetWindowMonitors(), 2);
    EXPECT_EQ(loaded.GetWindowPosition(), (TWindowPosition{0, 0, 434, 449}));
}

TEST_F(AppIni, LibraryThatCannotBeLoadedLeavesTheFlagStored)
{
    UseLibrary(false);
    TAppIni settings;
    settings.SetUseNkf32DLL(true);
    // The setting keeps what was asked for while the actual switch stays off, so the two have to
    // be queried separately.
    EXPECT_TRUE(settings.GetUseNkf32DLL());
    EXPECT_FALSE(TCharNkfConv::IsUseNkf()) << "the conversions go on without it";
    settings.SetUseNkf32DLL(false);
    EXPECT_FALSE(settings.GetUseNkf32DLL());
}

TEST_F(AppIni, OneInstanceLoadedOnFirstUse)
{
    fs::create_directories(Folder());
    // Has to be on disk before the first GetInstance call, which does the loading. Only the right
    // edge is given, so the other three numbers keep their defaults: 0, 0, 500, 449.
    TXdgTestFolders::Write(Folder() / "TovrenR.ini", "[STARTUP]\r\nInTaskTray=1\r\nWindowPositionRight=500\r\n");
    TAppIni& settings = TAppIni::GetInstance();
    EXPECT_EQ(&settings, &TAppIni::GetInstance());
    EXPECT_TRUE(settings.GetInTaskTray());
    EXPECT_EQ(settings.GetWindowPosition(), (TWindowPosition{0, 0, 500, 449}));
}
} // namespace
