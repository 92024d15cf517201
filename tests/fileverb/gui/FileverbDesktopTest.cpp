// Registering and removing through the tool's window against the desktop's own store, in a home of
// its own.
#include "fileverb/gui/Tformcommandmain.h"

#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/registry/DesktopExport.h"
#include "platform/registry/FileRegistryStore.h"
#include "support/QtApplicationEnvironment.h"
#include "support/TestEnvironment.h"
#include "support/TestTempFolder.h"

#include <QImage>
#include <QPushButton>

#include <fstream>

namespace {
using Keys = std::vector<std::u16string>;

class FileverbDesktop : public ::testing::Test
{
protected:
    FileverbDesktop()
    {
        // The register request names its icon file as tovren, with no ending, while only
        // tovren.png is created here, so registering succeeds only if the tool gets from the bare
        // name to this image.
        QImage icon(32, 32, QImage::Format_ARGB32);
        icon.fill(Qt::blue);
        icon.save(QString::fromStdString((m_home / "tovren.png").string()));
    }

    // Plays one whole session of the tool. The store and the window live only for this call, so
    // whatever a test finds afterwards must have reached the disk. The answer is queued before the
    // click because the question is put during it; mrNone goes with a request that asks nothing.
    void Run(const std::string& request, TModalResult answer)
    {
        const std::filesystem::path file = m_home / "request.ini";
        std::ofstream(file, std::ios::binary) << request;
        TFileRegistryStore store(TFileRegistryStore::DefaultFolders());
        m_dialogs.AnswerMessage(answer);
        TFormCommandMain form(m_dialogs, store, {file.u16string()});
        form.show();
        form.StartUp();
        form.findChild<QPushButton*>(QStringLiteral("BtnOk"))->click();
        // Both requests carry CLOSE=1, so the window has to close itself after the work is done.
        EXPECT_FALSE(form.isVisible());
    }

    struct THomeAndData
    {
        THomeAndData(const std::filesystem::path& home, const std::filesystem::path& data)
        {
            environment.Set("XDG_DATA_HOME", data.string());
            environment.Set("HOME", home.string());
        }
        TTestEnvironment environment;
    };

    // The order of these members matters: m_environment is built from m_home and m_data and must
    // follow them, and it is in place before Run asks for the default folders.
    TTestTempFolder m_home;
    const std::filesystem::path m_data = m_home / "data";
    const THomeAndData m_environment{m_home.Path(), m_data};
    TScriptedDialogs m_dialogs;
};

TEST_F(FileverbDesktop, RegisterThenRemoveForTheCurrentUser)
{
    Run("[EXT]\nEXT=.TovrenR\nCOMMAND=\"/opt/tovren/tovren\" \"%1\"\nFILE_TYPE=TovrenR プロジェクト\nICON_FILE="
            + (m_home / "tovren").string() + "\nICON_INDEX=0\n[TASK]\nCLOSE=1\nCOMMAND=1\n[USER]\nALL=0\n",
        TModalResult::mrYes);
    ASSERT_EQ(m_dialogs.Messages().size(), 2u);
    EXPECT_EQ(m_dialogs.Messages()[1].text, QStringLiteral(u"関連づけを登録しました。"));

    // Naming the folders here, not asking for the defaults, shows that the environment led the
    // tool to m_data. The same object is asked again after the removal, so it must notice what
    // another store changed on disk.
    TFileRegistryStore store({m_data, m_home / "system"});
    EXPECT_EQ(store.KeyNames(TRegistryRoot::rrCurrentUser),
              (Keys{u"Software\\Classes\\.TovrenR", u"Software\\Classes\\TovrenRFile",
                    u"Software\\Classes\\TovrenRFile\\Shell\\open\\command",
                    u"Software\\Classes\\TovrenRFile\\DefaultIcon"}));
    // The value is the path and the index joined by a comma, so ICON_INDEX=0 makes it end in ",0".
    EXPECT_EQ(store.ReadString(TRegistryRoot::rrCurrentUser, u"Software\\Classes\\TovrenRFile\\DefaultIcon", u""),
              (m_home / "tovren").u16string() + u",0");
    EXPECT_TRUE(std::filesystem::exists(TDesktopExport::MimeFile(m_data, u".TovrenR")));
    EXPECT_TRUE(std::filesystem::exists(TDesktopExport::DesktopFile(m_data, u".TovrenR")));
    // Registering with ALL=0 must not create the store's second folder.
    EXPECT_FALSE(std::filesystem::exists(m_home / "system"));

    // Otherwise the question and the result of the first run would still count in the size checked
    // below.
    m_dialogs.Clear();
    Run("[EXT]\nEXT=.TovrenR\n[TASK]\nCLOSE=1\nCOMMAND=2\n[USER]\nALL=0\n", TModalResult::mrNone);
    ASSERT_EQ(m_dialogs.Messages().size(), 1u);
    EXPECT_EQ(m_dialogs.Messages()[0].text, QStringLiteral(u"関連づけを削除しました。"));
    EXPECT_TRUE(store.KeyNames(TRegistryRoot::rrCurrentUser).empty());
    EXPECT_FALSE(std::filesystem::exists(TDesktopExport::MimeFile(m_data, u".TovrenR")));
    EXPECT_FALSE(std::filesystem::exists(TDesktopExport::DesktopFile(m_data, u".TovrenR")));
}
} // namespace
