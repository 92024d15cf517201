/*
 * Checks how the settings object writes its startup keys to an ini file, reads them back and falls
 * back to defaults, how it keeps the list of recent projects, and how it saves and restores a
 * window's place. The fixture makes a new settings object and a new set of test folders for each
 * test. Round trips load the saved file into a second TConfigBase, so values still held in memory
 * cannot make them pass. Window tests set the fields of a fake window, pass it to the settings and
 * then read the fields again.
 */
#include "app/Tconfigbase.h"

#include "base/Exception.h"
#include "common/TfileutilsShell.h"
#include "common/Tmeminifile.h"
#include "support/ScopedCurrentFolder.h"
#include "support/XdgTestFolders.h"

#include <gtest/gtest.h>

#include <optional>

namespace fs = std::filesystem;

namespace {
// A window as the settings see it, with what was done to it.
class TFakeWindow : public IWindowPlacement
{
public:
    TWindowPosition GetBounds() const override { return Bounds; }
    void SetBounds(const TWindowPosition& position) override { Bounds = position; }
    int GetWindowState() const override { return State; }
    void SetWindowState(int state) override { State = state; }
    std::optional<TWindowPosition> GetNormalBounds() const override { return NormalBounds; }
    void Hide() override { Hidden = true; }

    TWindowPosition Bounds{10, 20, 300, 200};
    int State = wsNormal;
    // Empty unless a test sets it, which stands for a window that cannot tell its normal place.
    // SaveWindowPosition takes a different path in each case.
    std::optional<TWindowPosition> NormalBounds;
    // Nothing sets this back to false, so true means that the window was hidden at some point in
    // the test.
    bool Hidden = false;
};

class ConfigBase : public ::testing::Test
{
protected:
    // The "settings" folder is not made here. A test that saves leaves that to SaveToFile, and one
    // that writes the file by hand must create the parent folder first.
    fs::path File() const { return m_folders.Config() / "settings" / "base.ini"; }
    // The file has to be on disk, because GetProjectFileName drops an entry whose file is gone.
    std::u16string Existing(const char* name) const
    {
        TXdgTestFolders::Write(m_folders.Work() / name, "");
        return TFileUtils::FromPath(m_folders.Work() / name);
    }

    TXdgTestFolders m_folders;
    TConfigBase m_config;
};

TEST_F(ConfigBase, SavesTheStartupKeysInOrderAndReadsThemBack)
{
    m_config.SetWindowPositionRestore(true);
    // The order is left, top, then the values saved as Right and Bottom. The file lists them in
    // another order: Left=-5, Right=1024, Top=7, Bottom=768.
    m_config.SetWindowPosition({-5, 7, 1024, 768});
    m_config.SetWindowState(wsMaximized);
    // Added first, so it ends up second in HISTORY. The other path holds a space and is quoted
    // there, as one item of a comma-separated list, but not in LastProjectFile, which holds a
    // single value.
    m_config.AddProjectFileName(u"/home/u/b.TovrenR");
    m_config.AddProjectFileName(u"/home/u/受注 a.TovrenR");
    m_config.SetProjectFileRestore(true);
    m_config.SetLastProjectFile(u"/home/u/受注 a.TovrenR");
    m_config.SetInTaskTray(true);
    ASSERT_TRUE(m_config.SaveToFile(File())) << "the folder is made";

    // Comparing the whole text pins down the key order, the CRLF line ends and the blank line
    // after each section, which a check key by key would let slip.
    EXPECT_EQ(TMemIniFile(File()).GetText(),
              u"[SYSTEM]\r\nVersion=0\r\n\r\n"
              u"[STARTUP]\r\nWindowPositionRestore=1\r\nWindowPositionLeft=-5\r\n"
              u"WindowPositionRight=1024\r\nWindowPositionTop=7\r\n"
              u"WindowPositionBottom=768\r\nWindowState=2\r\n"
              u"HISTORY=\"/home/u/受注 a.TovrenR\",/home/u/b.TovrenR\r\n"
              u"ProjectFileRestore=1\r\nLastProjectFile=/home/u/受注 a.TovrenR\r\n"
              u"InTaskTray=1\r\n\r\n");

    TConfigBase loaded;
    loaded.LoadFromFile(File());
    EXPECT_TRUE(loaded.GetWindowPositionRestore());
    EXPECT_EQ(loaded.GetWindowPosition(), (TWindowPosition{-5, 7, 1024, 768}));
    EXPECT_EQ(loaded.GetWindowState(), wsMaximized);
    EXPECT_EQ(loaded.GetProjectFileNameList(), m_config.GetProjectFileNameList());
    EXPECT_TRUE(loaded.GetProjectFileRestore());
    EXPECT_EQ(loaded.GetLastProjectFile(), u"/home/u/受注 a.TovrenR");
    EXPECT_TRUE(loaded.GetInTaskTray());
}

TEST_F(ConfigBase, MissingFileAndUnreadableValuesGiveTheDefaults)
{
    // Nothing has been saved yet, so the file does not exist. Loading must not throw, and leaves
    // the defaults.
    m_config.LoadFromFile(File());
    EXPECT_EQ(m_config.GetWindowPosition(), (TWindowPosition{0, 0, 800, 600}));
    EXPECT_FALSE(m_config.GetWindowPositionRestore());
    EXPECT_TRUE(m_config.GetProjectFileNameList().empty());

    fs::create_directories(File().parent_path());
    // Each value is odd in its own way: 7 is a number but no window state, x is no number and
    // gives the default 0, and $20 is read as hexadecimal, 2 * 16 = 32. Top and Bottom are missing
    // and become 0 and 600.
    TXdgTestFolders::Write(File(), "[STARTUP]\nWindowState=7\nWindowPositionLeft=x\nWindowPositionRight=$20\n");
    m_config.LoadFromFile(File());
    EXPECT_EQ(m_config.GetWindowState(), wsNormal) << "7 is no state";
    EXPECT_EQ(m_config.GetWindowPosition(), (TWindowPosition{0, 0, 32, 600}));
    // The setter holds to the same range as loading does, so a state outside it cannot get in
    // either way.
    m_config.SetWindowState(-1);
    EXPECT_EQ(m_config.GetWindowState(), wsNormal);
}

TEST_F(ConfigBase, SaveKeepsWhatOtherVersionsWrote)
{
    fs::create_directories(File().parent_path());
    // m_config never loads this file, so Theme and PLUGINS can survive only if SaveToFile merges
    // its keys into what is on disk. Version is one of its own keys and goes from 3 to 0.
    TXdgTestFolders::Write(File(), "[SYSTEM]\r\nVersion=3\r\nTheme=dark\r\n[PLUGINS]\r\nA=1\r\n");
    ASSERT_TRUE(m_config.SaveToFile(File()));
    const TMemIniFile ini(File());
    EXPECT_EQ(ini.ReadString(u"SYSTEM", u"Theme", u""), u"dark");
    EXPECT_EQ(ini.ReadString(u"SYSTEM", u"Version", u""), u"0");
    EXPECT_EQ(ini.ReadString(u"PLUGINS", u"A", u""), u"1");
}

TEST_F(ConfigBase, FolderThatCannotBeMadeWarnsAndWritesNothing)
{
    std::vector<std::u16string> warnings;
    m_config.SetWarningHandler([&warnings](const std::u16string& message) { warnings.push_back(message); });
    // A plain file takes the name the folder needs, so the folder cannot be created. This failure
    // is told by one warning and a false result.
    TXdgTestFolders::Write(m_folders.Config() / "settings", "a file where the folder should be");
    EXPECT_FALSE(m_config.SaveToFile(File()));
    EXPECT_EQ(warnings, std::vector<std::u16string>{u"設定ファイルを保存するためのフォルダの作成に失敗しました。"});

    // Here the parent folder exists and the target itself is a directory. That failure is thrown,
    // so a caller of SaveToFile has to deal with both a false result and an exception.
    fs::create_directories(m_folders.Work() / "a.ini");
    EXPECT_THROW(m_config.SaveToFile(m_folders.Work() / "a.ini"), EInOutError) << "a folder in the file's place";
}

TEST_F(ConfigBase, RecentListHoldsEachPathOnceMostRecentFirst)
{
    m_config.AddProjectFileName(u"/p/Shop.TovrenR");
    m_config.AddProjectFileName(u"/p/other.TovrenR");
    // Paths are compared without regard to case, so this is the first entry again: it moves to the
    // front and takes the new spelling. The next call does the same once more, which leaves two
    // entries after four calls.
    m_config.AddProjectFileName(u"/P/SHOP.tovrenr");
    m_config.AddProjectFileName(u"/p/shop.TovrenR");
    EXPECT_EQ(m_config.GetProjectFileNameList(),
              (std::vector<std::u16string>{u"/p/shop.TovrenR", u"/p/other.TovrenR"}));
}

TEST_F(ConfigBase, ProjectsGivenRelativeAreKeptAbsoluteSoThatTheyOpenFromAnyFolder)
{
    fs::create_directories(m_folders.Work() / "shop");
    {
        // The current folder changes back at the end of this block, before anything is checked.
        // The paths must therefore be made absolute when they are handed over, not when they are
        // read.
        const TScopedCurrentFolder inWork(m_folders.Work());
        m_config.AddProjectFileName(u"shop/a.TovrenR");
        m_config.AddProjectFileName(u"./shop/b.TovrenR");
        m_config.SetLastProjectFile(u"shop/a.TovrenR");
    }
    // The canonical form is needed because the current folder is reported with symbolic links
    // resolved, while the path of the work folder may go through one.
    const std::u16string a = TFileUtils::FromPath(fs::canonical(m_folders.Work()) / "shop" / "a.TovrenR");
    const std::u16string b = TFileUtils::FromPath(fs::canonical(m_folders.Work()) / "shop" / "b.TovrenR");
    EXPECT_EQ(m_config.GetProjectFileNameList(), (std::vector<std::u16string>{b, a}));
    EXPECT_EQ(m_config.GetLastProjectFile(), a);
    m_config.AddProjectFileName(a);
    EXPECT_EQ(m_config.GetProjectFileNameList(), (std::vector<std::u16string>{a, b})) << "the same file once";

    ASSERT_TRUE(m_config.SaveToFile(File()));
    // Loading from another current folder would show up a relative path left in the file.
    const TScopedCurrentFolder elsewhere(m_folders.Home());
    TConfigBase loaded;
    loaded.LoadFromFile(File());
    EXPECT_EQ(loaded.GetProjectFileNameList(), (std::vector<std::u16string>{a, b}));
    EXPECT_EQ(loaded.GetLastProjectFile(), a);
    // Empty must stay empty. Made absolute like other paths, it would turn into the current
    // folder.
    m_config.SetLastProjectFile(u"");
    EXPECT_EQ(m_config.GetLastProjectFile(), u"") << "an untitled project";
}

TEST_F(ConfigBase, GoneFileLeavesTheRecentList)
{
    const std::u16string kept = Existing("kept.TovrenR");
    const std::u16string gone = TFileUtils::FromPath(m_folders.Work() / "gone.TovrenR");
    m_config.AddProjectFileName(kept);
    m_config.AddProjectFileName(gone);
    // The getter changes the list: entry 0 is the gone file, so it returns an empty text and
    // removes the entry. That is why the same index gives the kept file two lines below. Code that
    // walks the list by index has to allow for this.
    EXPECT_EQ(m_config.GetProjectFileName(0), u"");
    EXPECT_EQ(m_config.GetProjectFileNameList(), std::vector<std::u16string>{kept}) << "later entries move up";
    EXPECT_EQ(m_config.GetProjectFileName(0), kept);
    // An index past either end also gives an empty text, but removes nothing, so one entry is left
    // at the end.
    EXPECT_EQ(m_config.GetProjectFileName(1), u"");
    EXPECT_EQ(m_config.GetProjectFileName(-1), u"");
    EXPECT_EQ(m_config.GetProjectFileNameList().size(), 1u);
}

TEST_F(ConfigBase, RestoresTheWindowOnlyWhenAskedTo)
{
    m_config.SetWindowPosition({1, 2, 640, 480});
    m_config.SetWindowState(wsMinimized);
    TFakeWindow window;
    // Restoring is off by default, so the stored place and state must not reach the window yet.
    m_config.RestoreWindowPosition(window);
    EXPECT_EQ(window.Bounds, (TWindowPosition{10, 20, 300, 200}));
    EXPECT_EQ(window.State, wsNormal);

    m_config.SetWindowPositionRestore(true);
    m_config.RestoreWindowPosition(window);
    EXPECT_EQ(window.Bounds, (TWindowPosition{1, 2, 640, 480}));
    EXPECT_EQ(window.State, wsMinimized);
}

TEST_F(ConfigBase, MaximisedWindowKeepsItsNormalPlaceAndSize)
{
    TFakeWindow window;
    window.State = wsMaximized;
    // The bounds of a maximised window are those of the screen. Saving them would lose the size to
    // go back to, so 640 by 480 has to come from NormalBounds. As that is known, the window is
    // only read and stays as it is.
    window.Bounds = {0, 0, 1920, 1080};
    window.NormalBounds = TWindowPosition{100, 50, 640, 480};
    m_config.SaveWindowPosition(window);
    EXPECT_EQ(m_config.GetWindowState(), wsMaximized);
    EXPECT_EQ(m_config.GetWindowPosition(), (TWindowPosition{100, 50, 640, 480}));
    EXPECT_FALSE(window.Hidden);
    EXPECT_EQ(window.State, wsMaximized);
}

TEST_F(ConfigBase, WithoutTheNormalPlaceTheWindowIsMadeNormalFirst)
{
    TFakeWindow window;
    window.State = wsMinimized;
    // NormalBounds is empty, so the window has to be set to normal before its bounds mean
    // anything, and it is hidden as well. The state must be noted before that change, or wsNormal
    // would be saved in place of wsMinimized.
    m_config.SaveWindowPosition(window);
    EXPECT_EQ(window.State, wsNormal);
    EXPECT_TRUE(window.Hidden);
    EXPECT_EQ(m_config.GetWindowState(), wsMinimized) << "the state it had";
    EXPECT_EQ(m_config.GetWindowPosition(), (TWindowPosition{10, 20, 300, 200}));
}
} // namespace
