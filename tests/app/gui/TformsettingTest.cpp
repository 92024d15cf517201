/*
 * Opens the settings dialog on a TAppIni, works its check boxes and buttons, and checks what
 * reaches the settings file. OK stores the boxes, Cancel leaves no file behind, and a fresh
 * TAppIni reads the result as the next start would. The search for the NKF library is passed in by
 * each test, so both outcomes can be set up on any machine. Registering the file extension goes
 * another way: it takes effect at once through a separate tool and does not depend on OK or
 * Cancel.
 */
#include "app/gui/Tformsetting.h"

#include "app/Tappini.h"
#include "common/Tmeminifile.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/registry/DesktopExport.h"
#include "support/FindChild.h"
#include "support/QtApplicationEnvironment.h"
#include "support/XdgTestFolders.h"
#include "system/ProgramFile.h"

#include <QAction>
#include <QCheckBox>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

namespace {
// Includes the dot. The same text goes to the dialog and to the lookup of the desktop file, so the
// two cannot drift apart.
constexpr char16_t kExt[] = u".TovrenR";
constexpr char16_t kDescription[] = u"TovrenTirova版 プロジェクトファイル";

// The stand-in library of the mail tests' folder, and a folder without one.
TNkfSearch StubNkf()
{
    return TNkfSearch{{std::filesystem::path(NKF_STUB_ROOT) / "full"}, false};
}
TNkfSearch NoNkf()
{
    // An empty folder list, used as the case in which no library is found.
    return TNkfSearch{{}, false};
}

class FormSetting : public ::testing::Test
{
protected:
    std::unique_ptr<TFormSetting> Open(TNkfSearch nkf)
    {
        // Dialogs opened in one test share m_settings and m_dialogs, so a second one starts from
        // what the first stored. There is no parent widget, which leaves the returned pointer as
        // the sole owner.
        return std::make_unique<TFormSetting>(m_dialogs, nullptr, kDescription, kExt, m_settings, std::move(nkf));
    }
    // the settings as a new start of the program reads them
    std::unique_ptr<TAppIni> Reread() const
    {
        // A new object, so values that were changed in m_settings but not written to disk do not
        // show up.
        auto settings = std::make_unique<TAppIni>();
        settings->LoadFromFile(settings->GetIniFileName());
        return settings;
    }

    // Keep this first: members are built in this order and destroyed in reverse, so the folders
    // are there before the settings object and outlive it.
    TXdgTestFolders m_folders;
    TAppIni m_settings;
    TScriptedDialogs m_dialogs;
};

TEST_F(FormSetting, EverySettingRoundTrips)
{
    struct TCase
    {
        const char* name;
        bool restoreParamFile, restoreWindowSize, inTaskTray, useNkf;
    };
    // The two mixed rows alternate on and off, so a box tied to its neighbour's setting would be
    // noticed, which the all-on and all-off rows could not show.
    const TCase cases[] = {
        {"all_on", true, true, true, true},
        {"all_off", false, false, false, false},
        {"mixed", true, false, true, false},
        {"mixed_other", false, true, false, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The library has to be found here. Without it the NKF box is disabled and unchecked, and
        // a true could not make the round trip.
        const auto form = Open(StubNkf());
        Child<QCheckBox>(*form, "CheckBoxRestoreParamFile").setChecked(c.restoreParamFile);
        Child<QCheckBox>(*form, "CheckBoxRestoreWindowSize").setChecked(c.restoreWindowSize);
        Child<QCheckBox>(*form, "CheckBoxInTaskTray").setChecked(c.inTaskTray);
        Child<QCheckBox>(*form, "CheckBoxNkf32DLL").setChecked(c.useNkf);
        Child<QPushButton>(*form, "BtnOk").click();
        EXPECT_EQ(form->result(), QDialog::Accepted);
        const auto saved = Reread();
        EXPECT_EQ(saved->GetProjectFileRestore(), c.restoreParamFile);
        EXPECT_EQ(saved->GetWindowPositionRestore(), c.restoreWindowSize);
        EXPECT_EQ(saved->GetInTaskTray(), c.inTaskTray);
        EXPECT_EQ(saved->GetUseNkf32DLL(), c.useNkf);

        // the next opening shows what was saved
        const auto again = Open(StubNkf());
        EXPECT_EQ(Child<QCheckBox>(*again, "CheckBoxRestoreParamFile").isChecked(), c.restoreParamFile);
        EXPECT_EQ(Child<QCheckBox>(*again, "CheckBoxRestoreWindowSize").isChecked(), c.restoreWindowSize);
        EXPECT_EQ(Child<QCheckBox>(*again, "CheckBoxInTaskTray").isChecked(), c.inTaskTray);
        EXPECT_EQ(Child<QCheckBox>(*again, "CheckBoxNkf32DLL").isChecked(), c.useNkf);
    }
    // The last row leaves this switched on, so it is put back before the test ends.
    m_settings.SetUseNkf32DLL(false);
}

TEST_F(FormSetting, FoundLibraryCanBeUsed)
{
    const auto form = Open(StubNkf());
    EXPECT_TRUE(Child<QCheckBox>(*form, "CheckBoxNkf32DLL").isEnabled());
    EXPECT_EQ(Child<QLabel>(*form, "StaticTextNkf").text(),
              QStringLiteral(u"NKF32.DLLが見つかりました。\n文字コードの変換にNKF32.DLLを使用できます。"));
}

TEST_F(FormSetting, MissingLibrarySwitchesItsUseOff)
{
    // Builds the starting point by hand: the file says the library is used, yet the dialog will
    // not find one. The ASSERT makes sure the setting was really read as true, as the later false
    // would otherwise mean nothing.
    TMemIniFile ini(m_settings.GetIniFileName());
    ini.WriteBool(u"INFO", u"UseNkf32DLL", true);
    ini.UpdateFile();
    m_settings.LoadFromFile(m_settings.GetIniFileName());
    ASSERT_TRUE(m_settings.GetUseNkf32DLL());

    const auto form = Open(NoNkf());
    auto& box = Child<QCheckBox>(*form, "CheckBoxNkf32DLL");
    EXPECT_FALSE(box.isEnabled());
    EXPECT_FALSE(box.isChecked());
    EXPECT_EQ(Child<QLabel>(*form, "StaticTextNkf").text(), QStringLiteral(u"NKF32.DLLは使用できません。"));
    // The box was unchecked by the dialog, not by the user, and OK stores that state. The old true
    // in the file is thereby replaced.
    Child<QPushButton>(*form, "BtnOk").click();
    EXPECT_FALSE(Reread()->GetUseNkf32DLL());
    EXPECT_TRUE(m_dialogs.Messages().empty()) << "no message box for a missing library";
}

TEST_F(FormSetting, CancelStoresNothing)
{
    const auto form = Open(NoNkf());
    Child<QCheckBox>(*form, "CheckBoxInTaskTray").setChecked(true);
    Child<QPushButton>(*form, "BtnCancel").click();
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_FALSE(m_settings.GetInTaskTray());
    // Nothing in this test writes the settings before the dialog opens, so a file here could only
    // come from Cancel saving after all.
    EXPECT_FALSE(std::filesystem::exists(m_settings.GetIniFileName()));
}

TEST_F(FormSetting, TextsNameTheProjectExtension)
{
    const auto form = Open(NoNkf());
    EXPECT_EQ(form->windowTitle(), QStringLiteral(u"全般設定"));
    EXPECT_EQ(Child<QTabWidget>(*form, "PageControl1").currentIndex(), 0);
    EXPECT_EQ(Child<QLabel>(*form, "LabelExt").text(),
              QStringLiteral(u"拡張子「.TovrenR」の関連づけの設定を行います。"));
    const std::pair<const char*, QString> hints[] = {
        {"BtnExtLinkAllUser", QStringLiteral(u"すべてのユーザーに拡張子「.TovrenR」の関連づけを登録します。")},
        {"BtnExtUnlinkAllUser", QStringLiteral(u"すべてのユーザーの拡張子「.TovrenR」の関連づけを削除します。")},
        {"BtnExtLink", QStringLiteral(u"現在のユーザーに拡張子「.TovrenR」の関連づけを登録します。")},
        {"BtnExtUnlink", QStringLiteral(u"現在のユーザーの拡張子「.TovrenR」の関連づけを削除します。")},
    };
    // Names the button in a failure message, since the four checks share one line.
    for (const auto& [name, hint] : hints) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Child<QPushButton>(*form, name).statusTip(), hint);
    }
    EXPECT_EQ(Child<QPushButton>(*form, "BtnExtLink").text(), QStringLiteral(u"登録"));
    EXPECT_EQ(Child<QPushButton>(*form, "BtnExtUnlinkAllUser").text(), QStringLiteral(u"解除"));
    EXPECT_TRUE(Child<QCheckBox>(*form, "CheckBoxRestoreParamFile")
                    .toolTip()
                    .contains(QStringLiteral(u"前回終了時に開いていたパラメータ設定ファイル")));
    Child<QPushButton>(*form, "BtnHelp").click();
    // Comparing the whole list also makes sure that help was asked for exactly once.
    EXPECT_EQ(m_dialogs.HelpRequests(), std::vector<int>{72});
}

// Fileverb beside the tests plays the user's part and registers for real, in the test's own data folder.
TEST_F(FormSetting, RegisterTakesEffectEvenAfterCancel)
{
    if (!std::filesystem::exists(TProgramFile::Folder() / "Fileverb"))
        GTEST_SKIP() << "no Fileverb beside the tests";
    // the build puts the program's icon, an image of its name, beside it
    const std::filesystem::path program = TProgramFile::Path();
    const auto form = Open(NoNkf());
    form->show();
    // The work is finished when click() returns, so the Cancel that follows comes too late to undo
    // it.
    Child<QPushButton>(*form, "BtnExtLink").click();
    EXPECT_TRUE(form->isEnabled()) << "the dialog takes input again once the tool has ended";
    Child<QPushButton>(*form, "BtnCancel").click();

    const std::filesystem::path desktop = TDesktopExport::DesktopFile(m_folders.Data(), kExt);
    ASSERT_TRUE(std::filesystem::exists(desktop));
    // The path is quoted to survive spaces, and %f is the desktop entry code for one file. For
    // /opt/a b/prog the line reads Exec="/opt/a b/prog" %f.
    EXPECT_NE(TXdgTestFolders::Read(desktop).find("Exec=\"" + program.string() + "\" %f"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(m_settings.GetIniFileName())) << "the settings are not saved";
    EXPECT_TRUE(m_dialogs.Messages().empty()) << "the tool reports, not the dialog";

    // A second dialog takes the registration back, which must remove the desktop file again.
    const auto again = Open(NoNkf());
    Child<QPushButton>(*again, "BtnExtUnlink").click();
    EXPECT_FALSE(std::filesystem::exists(desktop));
}

// whether the image holds a drawn pixel
bool DrawsSomething(const QIcon& icon)
{
    // A null icon gives an empty image with no rows, so the loops do not run and the result is
    // false. The bounds come from the image because its size can differ from the 16 by 16 asked
    // for.
    const QImage image = icon.pixmap(16, 16).toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return true;
    return false;
}

TEST_F(FormSetting, OnlyTheButtonsForAllUsersShowTheElevationShield)
{
    const auto form = Open(NoNkf());
    for (const char* name : {"BtnExtLinkAllUser", "BtnExtUnlinkAllUser"}) {
        SCOPED_TRACE(name);
        // An icon that is not null could still be fully transparent, so the pixels are examined.
        // For the buttons of the current user it is enough that no icon is set.
        EXPECT_TRUE(DrawsSomething(Child<QPushButton>(*form, name).icon()));
    }
    for (const char* name : {"BtnExtLink", "BtnExtUnlink"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(Child<QPushButton>(*form, name).icon().isNull());
    }
}
} // namespace
