/*
 * Checks the folder chooser against scripted dialogs, which return a prepared answer and record
 * each request. Answers are queued before the call, and the recorded request then shows what the
 * user would have been offered.
 */
#include "common/gui/TutilityDirectoryDialog.h"

#include "platform/dialogs/ScriptedDialogs.h"
#include "support/QtApplicationEnvironment.h"
#include "support/TestTempFolder.h"

namespace {
TEST(SelectDirectory, ConfirmedFolderIsHandedOut)
{
    // A real folder is needed, since a starting path that does not exist is withheld from the
    // dialog.
    TTestTempFolder folder;
    TScriptedDialogs dialogs;
    dialogs.AnswerFile(QStringLiteral("/srv/mail"));
    std::u16string selected = u"old";
    EXPECT_TRUE(
        TUtility::SelectDirectory(dialogs, nullptr, u"メールの場所", u"フォルダ", folder.Path().u16string(), selected));
    EXPECT_EQ(selected, u"/srv/mail");
    ASSERT_EQ(dialogs.FileRequests().size(), 1u);
    EXPECT_EQ(dialogs.FileRequests()[0].kind, TScriptedDialogs::TFileDialogKind::fdkFolder);
    EXPECT_EQ(dialogs.FileRequests()[0].options.title, QStringLiteral("メールの場所"));
    EXPECT_EQ(dialogs.FileRequests()[0].options.initialPath, QString::fromStdU16String(folder.Path().u16string()));
}

TEST(SelectDirectory, CancelLeavesTheFolderAsItWas)
{
    TScriptedDialogs dialogs;
    dialogs.AnswerFile(std::nullopt);
    // Starts non-empty so that a cancel which cleared the folder would be noticed.
    std::u16string selected = u"old";
    EXPECT_FALSE(TUtility::SelectDirectory(dialogs, nullptr, u"c", u"t", u"", {}, selected));
    EXPECT_EQ(selected, u"old");
}

TEST(SelectDirectory, MissingInitialFolderIsNotOffered)
{
    TScriptedDialogs dialogs;
    dialogs.AnswerFile(std::nullopt);
    std::u16string selected;
    TUtility::SelectDirectory(dialogs, nullptr, u"c", u"t", u"/no/such/folder", selected);
    ASSERT_EQ(dialogs.FileRequests().size(), 1u);
    // The dialog still opens; only the starting path is left out.
    EXPECT_TRUE(dialogs.FileRequests()[0].options.initialPath.isEmpty());
}
} // namespace
