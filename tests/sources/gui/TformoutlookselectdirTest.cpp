/*
 * Tests the folder chooser and the mail window beside it against a scripted Outlook, without a
 * modal loop. The fixture builds the folders, Open creates the form and fills its tree, and Select
 * changes the current node, on which the path, the OK button and an open mail list depend. The
 * form goes on asking Outlook while it is open, so tests rename folders or make calls fail between
 * steps. Whatever is meant to fail while the tree is filled has to be set before Open.
 */
#include "sources/gui/Tformoutlookselectdir.h"

#include "common/DateTime.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "sources/gui/Tformoutlookselectdirmail.h"
#include "sources/outlook/Toutlook.h"
#include "support/OutlookTestBed.h"
#include "support/QtApplicationEnvironment.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTest>
#include <QTreeWidget>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {
using TTexts = std::vector<std::u16string>;

std::u16string Text(const QString& text)
{
    return text.toStdU16String();
}

// The number also serves as the minute, so it has to stay below 60. Mail(4) has the sender 差出人4
// and the subject 件名4, and its time shows as 2024/01/15(月) 10:04.
TOutlookTestMail Mail(int number, std::u16string body = u"本文")
{
    TOutlookTestMail mail;
    const std::u16string text = QString::number(number).toStdU16String();
    mail.SenderName = u"差出人" + text;
    mail.Subject = u"件名" + text;
    mail.Body = std::move(body);
    mail.ReceivedTime = EncodeDateTime(2024, 1, 15, 10, number);
    return mail;
}

// A store whose inbox holds a Tirova folder; a calendar with a mail folder below it; a contact folder
// with a mail folder below it inside the Tirova folder; a second store.
class FormOutlookSelectDir : public ::testing::Test
{
protected:
    FormOutlookSelectDir()
    {
        TOutlookTestFolder& store = m_bed.Outlook.AddTopFolder(u"個人用フォルダー");
        TOutlookTestFolder& inbox = store.AddFolder(u"受信トレイ");
        TOutlookTestFolder& tirova = inbox.AddFolder(u"Tirova");
        // This branch and the calendar on the next line are there to be left out: a mail folder
        // below a contact or calendar folder must vanish together with its parent.
        tirova.AddFolder(u"取引先", olContactItem).AddFolder(u"隠れたメール");
        store.AddFolder(u"予定表", olAppointmentItem).AddFolder(u"予定のメール");
        store.AddFolder(u"空のフォルダー");
        m_bed.Outlook.AddTopFolder(u"アーカイブ");
    }

    // Goes by position, so it relies on the order in which the constructor adds the folders.
    TOutlookTestFolder& Tirova() const { return m_bed.Outlook.TopFolder(0).Folder(0).Folder(0); }

    TFormOutlookSelectDir& Open()
    {
        m_form = std::make_unique<TFormOutlookSelectDir>(m_dialogs, *GetOutlook());
        m_form->show();
        // Called directly, so that a test can look at the tree as soon as Open returns, without
        // running the event loop.
        m_form->LoadFolderTree();
        return *m_form;
    }

    template <class T> static T& Child(const QWidget& parent, const char* name)
    {
        // A wrong control name ends the test with an exception that names it, instead of a null
        // reference.
        T* child = parent.findChild<T*>(QString::fromLatin1(name));
        if (child == nullptr)
            throw std::runtime_error(std::string("no control ") + name);
        return *child;
    }
    // Needs Open first, because it goes through m_form.
    template <class T> T& Child(const char* name) const { return Child<T>(*m_form, name); }
    // The mail window is deleted when the chooser closes, so this is usable only before that.
    TFormOutlookSelectDirMail& MailWindow() const { return *m_form->MailWindow(); }
    QTreeWidget& MailList() const { return Child<QTreeWidget>(MailWindow(), "ListViewMail"); }
    std::u16string Path() const { return Text(Child<QLabel>("StaticText1").text()); }

    // Every node of the tree as its backslash path, depth first; a node whose children do not show says so.
    TTexts TreePaths() const
    {
        TTexts paths;
        // The lambda calls itself, which takes a named std::function captured by reference. Each
        // node is listed before its children, in the order of the fully expanded tree.
        const std::function<void(const QTreeWidgetItem*, const QString&)> walk
            = [&](const QTreeWidgetItem* node, const QString& parent) {
                  const QString path = parent + u'\\' + node->text(0);
                  paths.push_back(Text(path) + (node->childCount() > 0 && !node->isExpanded() ? u" (collapsed)" : u""));
                  for (int i = 0; i < node->childCount(); ++i)
                      walk(node->child(i), path);
              };
        const QTreeWidget& tree = Child<QTreeWidget>("TreeViewFolder");
        for (int i = 0; i < tree.topLevelItemCount(); ++i)
            walk(tree.topLevelItem(i), QString());
        return paths;
    }

    // Compares whole paths from the root, since a bare folder name could occur in several places.
    // An unknown path throws, so a misspelt one cannot pass as a selection.
    void Select(const std::u16string& wanted)
    {
        const QString path = QString::fromStdU16String(wanted);
        QTreeWidget& tree = Child<QTreeWidget>("TreeViewFolder");
        for (QTreeWidgetItemIterator it(&tree); *it != nullptr; ++it) {
            QString itemPath;
            // Climbs from the node to the root and puts each name in front: first \Tirova, then
            // \受信トレイ\Tirova, then the same with the store before it.
            for (const QTreeWidgetItem* step = *it; step != nullptr; step = step->parent())
                itemPath = u'\\' + step->text(0) + itemPath;
            if (itemPath == path) {
                tree.setCurrentItem(*it);
                return;
            }
        }
        throw std::runtime_error("no node " + path.toStdString());
    }

    TTexts MailRows() const
    {
        TTexts rows;
        for (int i = 0; i < MailList().topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = MailList().topLevelItem(i);
            // Sender, subject and received time. A column that was not filled leaves its place
            // empty, as in 差出人4||.
            rows.push_back(Text(row->text(0) + u'|' + row->text(1) + u'|' + row->text(2)));
        }
        return rows;
    }

    void ClickMailRow(int index)
    {
        QTreeWidget& list = MailList();
        const QRect rect = list.visualItemRect(list.topLevelItem(index));
        // Item views take mouse input on their viewport, and visualItemRect gives viewport
        // coordinates, so the click lands in the middle of the row.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, rect.center());
    }

    TTexts MessageTexts() const
    {
        TTexts texts;
        for (const auto& message : m_dialogs.Messages())
            texts.push_back(Text(message.text));
        return texts;
    }

    TOutlookTestBed m_bed;
    TScriptedDialogs m_dialogs;
    // Declared last and so destroyed first, while the dialogs and the Outlook objects it works
    // with still exist.
    std::unique_ptr<TFormOutlookSelectDir> m_form;
};

// Of the nine folders in the fixture five remain. The other four are the contact folder, the
// calendar and the mail folder below each.
TEST_F(FormOutlookSelectDir, TreeHoldsTheMailFoldersOnlyWithEverythingBelowThem)
{
    Open();
    EXPECT_EQ(m_form->windowTitle(), QStringLiteral(u"Outlookのフォルダ選択"));
    EXPECT_EQ(
        TreePaths(),
        (TTexts{u"\\個人用フォルダー", u"\\個人用フォルダー\\受信トレイ", u"\\個人用フォルダー\\受信トレイ\\Tirova",
                u"\\個人用フォルダー\\空のフォルダー", u"\\アーカイブ"}));
    EXPECT_EQ(Path(), u"\\個人用フォルダー") << "the first node is selected";
    EXPECT_TRUE(Child<QPushButton>("BtnOK").isEnabled());
    EXPECT_EQ(Child<QLabel>("Label1").text(), QStringLiteral(u"メールが保存されているフォルダを選択してください。"));
    EXPECT_TRUE(m_dialogs.Messages().empty());
    m_form->LoadFolderTree();
    EXPECT_EQ(TreePaths().size(), 5u) << "filled once";
}

TEST_F(FormOutlookSelectDir, SelectionShowsThePathAndLooksItUpInOutlookAsItIsNow)
{
    Open();
    Select(u"\\個人用フォルダー\\受信トレイ\\Tirova");
    EXPECT_EQ(Path(), u"\\個人用フォルダー\\受信トレイ\\Tirova");
    EXPECT_EQ(m_form->GetSelectedPath(), u"\\個人用フォルダー\\受信トレイ\\Tirova");
    EXPECT_TRUE(Child<QPushButton>("BtnOK").isEnabled());

    // renamed in Outlook meanwhile: the tree's path names no folder now
    m_bed.Outlook.TopFolder(1).Object().SetValue(u"Name", TAutomationVariant::Text(u"古いアーカイブ"));
    Select(u"\\アーカイブ");
    // The lookup goes by name through Outlook and not by a link kept in the node, so the renamed
    // store is not found and OK stays off until a node that still exists is selected.
    EXPECT_FALSE(Child<QPushButton>("BtnOK").isEnabled());
    Select(u"\\個人用フォルダー\\空のフォルダー");
    EXPECT_TRUE(Child<QPushButton>("BtnOK").isEnabled()) << "an empty mail folder can be chosen";
}

TEST_F(FormOutlookSelectDir, FailuresAreWarningsAndLeaveTheWindowOpen)
{
    // The first store reads without trouble and the second fails, which leaves the tree half
    // built. Its nodes are still collapsed and none is selected, as expanding and selecting come
    // after the filling.
    m_bed.Outlook.TopFolder(1).Object().Fail(u"DefaultItemType", u"切断されました。");
    Open();
    EXPECT_EQ(MessageTexts(), TTexts{u"エラーが発生しました。\n切断されました。"});
    EXPECT_EQ(m_dialogs.Messages().front().type, TMsgDlgType::mtWarning);
    EXPECT_EQ(TreePaths(),
              (TTexts{u"\\個人用フォルダー (collapsed)", u"\\個人用フォルダー\\受信トレイ (collapsed)",
                      u"\\個人用フォルダー\\受信トレイ\\Tirova", u"\\個人用フォルダー\\空のフォルダー"}))
        << "what was added before the failure stays";
    EXPECT_EQ(Path(), u"") << "the tree failed before any selection";
    EXPECT_TRUE(Child<QPushButton>("BtnOK").isEnabled());

    m_dialogs.Clear();
    // Now the lookup on selection fails instead of the filling, and its warning starts with a
    // different first line.
    m_bed.Outlook.Namespace().Fail(u"Folders", u"応答がありません。");
    Select(u"\\個人用フォルダー\\受信トレイ");
    EXPECT_EQ(MessageTexts(), TTexts{u"フォルダーの読み込みでエラーが発生しました。\n応答がありません。"});
    EXPECT_TRUE(m_form->isVisible());
}

TEST_F(FormOutlookSelectDir, EmptyTreeLeavesOkEnabledWithAnEmptyPath)
{
    // This bed takes over from the fixture's. It holds just a calendar, so the mail folder below
    // that is dropped as well and no node is left.
    TOutlookTestBed bed;
    bed.Outlook.AddTopFolder(u"予定表", olAppointmentItem).AddFolder(u"メール");
    Open();
    EXPECT_TRUE(TreePaths().empty());
    EXPECT_TRUE(Child<QPushButton>("BtnOK").isEnabled());
    EXPECT_EQ(m_form->GetSelectedPath(), u"");
    Child<QPushButton>("BtnOK").click();
    EXPECT_EQ(m_form->result(), QDialog::Accepted);
}

// Of 25 mails the first 20 are listed, in the order they were added. The button works as a switch:
// a second click hides the window again.
TEST_F(FormOutlookSelectDir, MailButtonShowsTheFirstTwentyMailsBesideTheChooser)
{
    for (int i = 1; i <= 25; ++i)
        Tirova().AddMail(Mail(i));
    Open();
    Select(u"\\個人用フォルダー\\受信トレイ\\Tirova");
    EXPECT_FALSE(MailWindow().isVisible()) << "hidden at first";
    QPushButton& button = Child<QPushButton>("BtnViewMail");
    button.click();
    EXPECT_TRUE(MailWindow().isVisible());
    EXPECT_TRUE(button.isChecked());
    EXPECT_EQ(MailWindow().windowTitle(), QStringLiteral(u"\\個人用フォルダー\\受信トレイ\\Tirova"));
    // QRect::right is the last column inside the frame, so one more is the first free one. A frame
    // that starts at 100 and is 400 wide ends at 499, and the mail window starts at 500.
    EXPECT_EQ(MailWindow().x(), m_form->frameGeometry().right() + 1);
    const TTexts rows = MailRows();
    ASSERT_EQ(rows.size(), 20u);
    EXPECT_EQ(rows.front(), u"差出人1|件名1|2024/01/15(月) 10:01");
    EXPECT_EQ(rows.back(), u"差出人20|件名20|2024/01/15(月) 10:20");

    button.click();
    EXPECT_FALSE(MailWindow().isVisible());
    EXPECT_FALSE(button.isChecked());
    EXPECT_TRUE(m_dialogs.Messages().empty());
}

TEST_F(FormOutlookSelectDir, ClickedMailShowsItsFirstFiveLines)
{
    Tirova().AddMail(Mail(1, u"一\r\n二"));
    Tirova().AddMail(Mail(2, u"1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8"));
    Open();
    Select(u"\\個人用フォルダー\\受信トレイ\\Tirova");
    m_form->BtnViewMailClick();
    QPlainTextEdit& memo = Child<QPlainTextEdit>(MailWindow(), "Memo1");
    ClickMailRow(0);
    EXPECT_EQ(memo.toPlainText().toStdU16String(),
              u"差出人：差出人1\n件名：件名1\n受信日時：2024/01/15(月) 10:01\n---\n一\n二\n");
    // This mail has eight lines, of which the first five are shown. Every body line is followed by
    // a line break, the last one included.
    ClickMailRow(1);
    EXPECT_EQ(memo.toPlainText().toStdU16String(),
              u"差出人：差出人2\n件名：件名2\n受信日時：2024/01/15(月) 10:02\n---\n1\n2\n3\n4\n5\n");
}

TEST_F(FormOutlookSelectDir, MailThatCannotBeReadEndsTheListWithAWarning)
{
    for (int i = 1; i <= 5; ++i) {
        TScriptedAutomationObject& item = Tirova().AddMail(Mail(i));
        // The sender is read before the subject, so row 4 already stands in the list with its
        // sender when the failure comes. Reading stops there: mail 5 is not listed, and there is a
        // single warning.
        if (i == 4)
            item.Fail(u"Subject", u"件名を読み取れません。");
    }
    Open();
    Select(u"\\個人用フォルダー\\受信トレイ\\Tirova");
    m_form->BtnViewMailClick();
    EXPECT_EQ(MailRows(),
              (TTexts{u"差出人1|件名1|2024/01/15(月) 10:01", u"差出人2|件名2|2024/01/15(月) 10:02",
                      u"差出人3|件名3|2024/01/15(月) 10:03", u"差出人4||"}));
    ASSERT_EQ(m_dialogs.Messages().size(), 1u);
    const TScriptedDialogs::TMessage& warning = m_dialogs.Messages().front();
    EXPECT_EQ(warning.text, QStringLiteral(u"件名を読み取れません。"));
    EXPECT_EQ(warning.type, TMsgDlgType::mtWarning);
    EXPECT_EQ(warning.buttons, mbOK | mbHelp);
    EXPECT_EQ(warning.helpContext, 172);
    ClickMailRow(3);
    // The text ends right at the dashes, without the line break that follows them when a body is
    // shown.
    EXPECT_EQ(Child<QPlainTextEdit>(MailWindow(), "Memo1").toPlainText().toStdU16String(),
              u"差出人：差出人4\n件名：\n受信日時：\n---")
        << "no preview for the failed row";
}

TEST_F(FormOutlookSelectDir, ListThatCannotBeCountedWarnsWithItsOwnHelp)
{
    Tirova().AddMail(Mail(1));
    Open();
    Select(u"\\個人用フォルダー\\受信トレイ\\Tirova");
    // Set after the selection, so the failure belongs to the button click. It comes before any row
    // is added, and the help number 178 tells it apart from the 172 of a mail that cannot be read.
    Tirova().Items().Fail(u"Count", u"数えられません。");
    m_form->BtnViewMailClick();
    ASSERT_EQ(m_dialogs.Messages().size(), 1u);
    EXPECT_EQ(m_dialogs.Messages().front().text, QStringLiteral(u"数えられません。"));
    EXPECT_EQ(m_dialogs.Messages().front().helpContext, 178);
    EXPECT_TRUE(MailRows().empty());
}

TEST_F(FormOutlookSelectDir, ClosingTheMailWindowOnlyHidesItAndReleasesTheButton)
{
    Tirova().AddMail(Mail(1));
    Open();
    Select(u"\\個人用フォルダー\\受信トレイ\\Tirova");
    QPushButton& button = Child<QPushButton>("BtnViewMail");
    button.click();
    TFormOutlookSelectDirMail* window = m_form->MailWindow();
    // Closing the window by itself has to release the button too; if it stayed checked, the next
    // click would switch it off instead of showing the window.
    window->close();
    EXPECT_EQ(m_form->MailWindow(), window) << "still there";
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(button.isChecked());

    // Added while the window is hidden, so the two rows below prove that the list is read again
    // and not merely shown again.
    Tirova().AddMail(Mail(2));
    button.click();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(MailRows().size(), 2u) << "filled anew";
}

TEST_F(FormOutlookSelectDir, OpenMailWindowFollowsTheSelection)
{
    Tirova().AddMail(Mail(1));
    Open();
    Select(u"\\個人用フォルダー\\受信トレイ\\Tirova");
    m_form->BtnViewMailClick();
    ASSERT_EQ(MailRows().size(), 1u);
    // Each refresh has to drop the old rows: the empty folder leaves none, and coming back gives
    // one row, not two.
    Select(u"\\個人用フォルダー\\空のフォルダー");
    EXPECT_TRUE(MailRows().empty());
    EXPECT_TRUE(Child<QPushButton>("BtnOK").isEnabled());
    Select(u"\\個人用フォルダー\\受信トレイ\\Tirova");
    EXPECT_EQ(MailRows().size(), 1u);
}

TEST_F(FormOutlookSelectDir, MailButtonWithoutAFolderWarns)
{
    Open();
    // Renamed after the tree was filled, so the paths of this store's nodes now begin with a name
    // that Outlook no longer knows.
    m_bed.Outlook.TopFolder(0).Object().SetValue(u"Name", TAutomationVariant::Text(u"別の名前"));
    Select(u"\\個人用フォルダー\\受信トレイ");
    // Drops whatever the selection may have reported, so that only the warning from the click is
    // compared.
    m_dialogs.Clear();
    QPushButton& button = Child<QPushButton>("BtnViewMail");
    // The click checks the button, and the form has to take that back because no window opens.
    button.click();
    EXPECT_EQ(MessageTexts(), TTexts{u"フォルダー情報の取得に失敗しました。"});
    EXPECT_FALSE(MailWindow().isVisible());
    EXPECT_FALSE(button.isChecked());
}

TEST_F(FormOutlookSelectDir, HintsShowInTheStatusBarAndClosingDeletesTheMailWindow)
{
    Open();
    QPushButton& button = Child<QPushButton>("BtnViewMail");
    EXPECT_EQ(button.toolTip(), QStringLiteral(u"メール表示切り替え。最大20件表示します。"));
    // This is the event Qt sends when the mouse enters a control; sending it by hand spares the
    // test from moving a mouse.
    QStatusTipEvent tip(button.statusTip());
    QApplication::sendEvent(&button, &tip);
    EXPECT_EQ(Child<QStatusBar>("StatusBar1").currentMessage(),
              QStringLiteral(u"メール表示切り替え。最大20件表示します。"));

    // A QPointer turns null when its object is deleted, so the check below would not pass if the
    // window were only hidden.
    QPointer<TFormOutlookSelectDirMail> window = m_form->MailWindow();
    Child<QPushButton>("BitBtn2").click();
    EXPECT_EQ(m_form->result(), QDialog::Rejected);
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(m_form->MailWindow(), nullptr);
}
} // namespace
