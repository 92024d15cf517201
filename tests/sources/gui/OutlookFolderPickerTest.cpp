/*
 * Runs the modal folder chooser from start to finish and checks what the caller gets back: the
 * result, the path and the messages shown. The chooser blocks the test while it is open, so the
 * answer is queued before SelectOutlookFolder is called and runs inside the dialog's event loop. A
 * scripted Outlook supplies the folders.
 */
#include "sources/gui/OutlookFolderPicker.h"

#include "platform/dialogs/ScriptedDialogs.h"
#include "sources/gui/Tformoutlookselectdir.h"
#include "support/OutlookTestBed.h"
#include "support/QtApplicationEnvironment.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <string>

namespace {
// Answers the modal chooser once it is up, as a person would: waits for the tree, picks, presses.
void AnswerChooser(std::function<void(TFormOutlookSelectDir&)> answer)
{
    // Fires once an event loop runs. While no chooser is up it queues itself again, so it belongs
    // only in tests where one opens. The answer is captured by copy, since this function has
    // returned by then.
    QTimer::singleShot(0, [answer] {
        auto* chooser = dynamic_cast<TFormOutlookSelectDir*>(QApplication::activeModalWidget());
        if (chooser == nullptr) {
            AnswerChooser(answer);
            return;
        }
        chooser->LoadFolderTree();
        answer(*chooser);
    });
}

QPushButton& Button(TFormOutlookSelectDir& chooser, const char* name)
{
    return *chooser.findChild<QPushButton*>(QString::fromLatin1(name));
}

bool ChoosersLeft()
{
    // Qt lists hidden top-level windows too, so a chooser that was closed but not deleted is still
    // found.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (dynamic_cast<TFormOutlookSelectDir*>(widget) != nullptr)
            return true;
    }
    return false;
}

class OutlookFolderPicker : public ::testing::Test
{
protected:
    OutlookFolderPicker()
    {
        m_bed.Outlook.AddTopFolder(u"個人用フォルダー").AddFolder(u"受信トレイ").AddFolder(u"Tirova");
    }

    TOutlookTestBed m_bed;
    TScriptedDialogs m_dialogs;
    std::u16string m_path = u"\\前のフォルダー";
};

TEST_F(OutlookFolderPicker, ChosenFolderIsTheNewPath)
{
    AnswerChooser([](TFormOutlookSelectDir& chooser) {
        auto* tree = chooser.findChild<QTreeWidget*>(QStringLiteral("TreeViewFolder"));
        // Store, inbox, Tirova: the steps down to the only node on the third level.
        tree->setCurrentItem(tree->topLevelItem(0)->child(0)->child(0));
        Button(chooser, "BtnOK").click();
    });
    EXPECT_TRUE(SelectOutlookFolder(m_dialogs, nullptr, m_path));
    EXPECT_EQ(m_path, u"\\個人用フォルダー\\受信トレイ\\Tirova");
    EXPECT_TRUE(m_dialogs.Messages().empty());
    EXPECT_FALSE(ChoosersLeft());
}

TEST_F(OutlookFolderPicker, CancelKeepsThePath)
{
    AnswerChooser([](TFormOutlookSelectDir& chooser) { Button(chooser, "BitBtn2").click(); });
    EXPECT_FALSE(SelectOutlookFolder(m_dialogs, nullptr, m_path));
    EXPECT_EQ(m_path, u"\\前のフォルダー");
    EXPECT_FALSE(ChoosersLeft());
}

// OK counts as success even without a node, and the old path is overwritten with an empty one. A
// result of true therefore does not prove that a folder was chosen.
TEST_F(OutlookFolderPicker, OkOnAnEmptyTreeGivesAnEmptyPath)
{
    TOutlookTestBed empty;
    empty.Outlook.AddTopFolder(u"連絡先", olContactItem);
    AnswerChooser([](TFormOutlookSelectDir& chooser) { Button(chooser, "BtnOK").click(); });
    EXPECT_TRUE(SelectOutlookFolder(m_dialogs, nullptr, m_path));
    EXPECT_EQ(m_path, u"");
}

TEST_F(OutlookFolderPicker, ConnectsAnewEachTime)
{
    AnswerChooser([](TFormOutlookSelectDir& chooser) { Button(chooser, "BitBtn2").click(); });
    SelectOutlookFolder(m_dialogs, nullptr, m_path);
    // Outlook was closed and started again meanwhile
    TOutlookTestApplication restarted;
    restarted.AddTopFolder(u"新しいプロファイル");
    restarted.RegisterRunning(m_bed.Server());
    AnswerChooser([](TFormOutlookSelectDir& chooser) { Button(chooser, "BtnOK").click(); });
    // Nothing is picked this time, so the path is the first node of the restarted Outlook; a
    // connection kept from the first call would give the old store.
    EXPECT_TRUE(SelectOutlookFolder(m_dialogs, nullptr, m_path));
    EXPECT_EQ(m_path, u"\\新しいプロファイル");
}

// Does without the fixture, whose test bed would provide the server that has to be missing here.
// No answer is queued either, because a message takes the place of the chooser.
TEST(OutlookFolderPickerWithoutOutlook, ShowsWhyOutlookCannotBeStarted)
{
    ResetOutlook();
    TScriptedDialogs dialogs;
    std::u16string path = u"\\前のフォルダー";
    EXPECT_FALSE(SelectOutlookFolder(dialogs, nullptr, path));
    EXPECT_EQ(path, u"\\前のフォルダー");
    ASSERT_EQ(dialogs.Messages().size(), 1u);
    const TScriptedDialogs::TMessage& error = dialogs.Messages().front();
    EXPECT_EQ(error.text.toStdU16String(),
              u"Outlookの起動に失敗しました。\nオートメーション "
              u"サーバー「Outlook.Application」はこのコンピューターにはありません。");
    EXPECT_EQ(error.type, TMsgDlgType::mtError);
    EXPECT_EQ(error.buttons, mbOK | mbHelp);
    EXPECT_EQ(error.helpContext, 0);
    EXPECT_FALSE(ChoosersLeft());
}
} // namespace
