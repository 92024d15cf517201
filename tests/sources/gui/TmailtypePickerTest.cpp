/*
 * Checks which dialog SelectMailSource opens for each kind of mail source, where that dialog
 * starts and what it hands back. Select passes in a scripted dialog service, one set of open
 * dialog options and the string that receives the choice. A test queues an answer first, or queues
 * none to play a cancelled dialog, and then reads the recorded request. The options and the chosen
 * string live through the whole test, so a second call also shows what the first one left behind.
 */
#include "sources/gui/TmailtypePicker.h"

#include "platform/dialogs/ScriptedDialogs.h"
#include "sources/Tthunderbirdparser.h"
#include "support/QtApplicationEnvironment.h"
#include "support/TestTempFolder.h"

#include <fstream>
#include <string>

namespace {
class MailSourcePicker : public ::testing::Test
{
protected:
    // Gives a test a current path that really exists. The stream is a temporary, so the file is
    // written and closed before the path is returned.
    std::u16string Touch(const char* name) const
    {
        const std::filesystem::path file = m_folder / name;
        std::ofstream(file) << "From a\n";
        return file.u16string();
    }

    bool Select(TMailType type, const std::u16string& current)
    {
        return SelectMailSource(m_dialogs, type, current, nullptr, m_openDialog, m_chosen);
    }

    // Expects exactly one request, so a test that selects twice has to call Clear in between.
    const TScriptedDialogs::TFileRequest& OnlyRequest() const
    {
        EXPECT_EQ(m_dialogs.FileRequests().size(), 1u);
        return m_dialogs.FileRequests().back();
    }

    TTestTempFolder m_folder;
    TScriptedDialogs m_dialogs;
    TFileDialogOptions m_openDialog{QStringLiteral(u"開く"), {}, {}, {}};
    // A marker rather than an empty text, so that an untouched result can be told from one that
    // was set to empty.
    std::u16string m_chosen = u"unchanged";
};

TEST_F(MailSourcePicker, FolderKindsAskForAFolderStartingAtTheCurrentPath)
{
    const std::u16string folder = m_folder.Path().u16string();
    m_dialogs.AnswerFile(QStringLiteral("/srv/mails"));
    EXPECT_TRUE(Select(mlEmlFolder, folder));
    EXPECT_EQ(m_chosen, u"/srv/mails");
    EXPECT_EQ(OnlyRequest().kind, TScriptedDialogs::TFileDialogKind::fdkFolder);
    EXPECT_EQ(OnlyRequest().options.title, QStringLiteral(u"EMLファイルのあるフォルダー"));
    EXPECT_EQ(OnlyRequest().options.initialPath, QString::fromStdU16String(folder));

    m_dialogs.Clear();
    EXPECT_FALSE(Select(mlTextFolder, folder)) << "cancelled";
    EXPECT_EQ(m_chosen, u"/srv/mails");
    EXPECT_EQ(OnlyRequest().options.title, QStringLiteral(u"テキストファイルのあるフォルダー"));
}

TEST_F(MailSourcePicker, DbxFileOpensOnACurrentDbxFileInAnyCase)
{
    const std::u16string dbx = Touch("Inbox.DbX");
    m_dialogs.AnswerFile(QStringLiteral("/home/a/Inbox.dbx"));
    EXPECT_TRUE(Select(mlDbxFile, dbx));
    EXPECT_EQ(m_chosen, u"/home/a/Inbox.dbx");
    EXPECT_EQ(OnlyRequest().kind, TScriptedDialogs::TFileDialogKind::fdkOpen);
    EXPECT_EQ(OnlyRequest().options.initialPath, QString::fromStdU16String(dbx));
    EXPECT_EQ(OnlyRequest().options.filter, QStringLiteral(u"DBXファイル(*.dbx)"));
    EXPECT_EQ(OnlyRequest().options.title, QStringLiteral(u"開く")) << "the caller's settings stay";
    EXPECT_EQ(m_openDialog.initialPath, QStringLiteral("/home/a/Inbox.dbx")) << "the chosen file stays on the dialog";

    m_dialogs.Clear();
    // The options still hold the path chosen above, so the empty start proves that the picker
    // replaces it when the current file is no DBX file.
    EXPECT_FALSE(Select(mlDbxFile, Touch("notes.txt")));
    EXPECT_EQ(OnlyRequest().options.initialPath, QString()) << "the store folder, which this desktop has not";
}

TEST_F(MailSourcePicker, MboxAndThunderbirdFilesStartAtAnExistingCurrentFile)
{
    const std::u16string mbox = Touch("Inbox");
    EXPECT_FALSE(Select(mlMboxFile, mbox));
    EXPECT_EQ(OnlyRequest().options.initialPath, QString::fromStdU16String(mbox));
    EXPECT_EQ(OnlyRequest().options.filter, QStringLiteral(u"すべてのファイル(*);;MBOXファイル(*.mbx *.mbox)"));

    m_dialogs.Clear();
    EXPECT_FALSE(Select(mlMboxFile, m_folder.Path().u16string() + u"/missing"));
    EXPECT_EQ(OnlyRequest().options.initialPath, QString()) << "no start for a missing file";

    m_dialogs.Clear();
    // A missing file is handled differently here: the dialog falls back to Thunderbird's default
    // mail folder, where the MBOX kind gets no start at all.
    EXPECT_FALSE(Select(mlThunderbird, u"/no/such/file"));
    EXPECT_EQ(OnlyRequest().options.initialPath, QString::fromStdU16String(TThunderbirdParser::GetDefaultMailFolder()));
    EXPECT_EQ(OnlyRequest().options.filter, QStringLiteral(u"全てのファイル(*)"));
    EXPECT_EQ(m_openDialog.filter, QStringLiteral(u"全てのファイル(*)")) << "the filter stays on the dialog";
}

TEST_F(MailSourcePicker, KindsWithoutAChooserShowNothing)
{
    // Select also returns false for a cancelled dialog, so the recorded requests have to be empty
    // as well to prove that none was opened.
    for (TMailType type : {mlShuriken, mlEudoraMbx, mlNone, 42}) {
        SCOPED_TRACE(type);
        EXPECT_FALSE(Select(type, u"/x"));
    }
    EXPECT_TRUE(m_dialogs.FileRequests().empty());
    EXPECT_TRUE(m_dialogs.Messages().empty());
    EXPECT_EQ(m_chosen, u"unchanged");
}

TEST_F(MailSourcePicker, OutlookThatCannotBeReachedIsAnErrorWithItsHelp)
{
    EXPECT_FALSE(Select(mlOutlookFolder, u"\\個人用フォルダー"));
    ASSERT_EQ(m_dialogs.Messages().size(), 1u);
    EXPECT_EQ(m_dialogs.Messages()[0].type, TMsgDlgType::mtError);
    // The buttons are compared as one bit set, so an extra button fails the test just as a missing
    // one does.
    EXPECT_EQ(m_dialogs.Messages()[0].buttons, unsigned(mbOK | mbHelp));
    EXPECT_EQ(m_chosen, u"unchanged");
}
} // namespace
