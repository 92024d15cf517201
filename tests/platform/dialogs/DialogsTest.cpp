/*
 * Checks the two dialog implementations: TScriptedDialogs, which hands out prepared answers and
 * records each request, and TQtDialogs, which opens real Qt dialogs. A Qt dialog call does not
 * return until the dialog closes. Each test that opens one therefore starts a timer first, and the
 * timer's handler, run by the dialog's own event loop, finds the active modal widget and operates
 * it. A handler that never closed its dialog would leave the test waiting. What a test wants to
 * know about a dialog is copied out while it is open.
 */
#include "platform/dialogs/QtDialogs.h"
#include "platform/dialogs/ScriptedDialogs.h"

#include "support/QtApplicationEnvironment.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <vector>

namespace {
TEST(ScriptedDialogs, AnswersInOrderAndRecordsEveryRequest)
{
    TScriptedDialogs dialogs;
    // Message answers and file answers wait in separate queues: the second message below finds
    // none left and does not use up the file answer.
    dialogs.AnswerMessage(TModalResult::mrYes);
    dialogs.AnswerFile(QStringLiteral("/tmp/a.csv"));

    EXPECT_EQ(dialogs.MessageDlg(nullptr, QStringLiteral("q"), TMsgDlgType::mtConfirmation, mbYes | mbNo, 7),
              TModalResult::mrYes);
    // nothing scripted: the box counts as closed, the file dialog as cancelled
    EXPECT_EQ(dialogs.MessageDlg(nullptr, QStringLiteral("w"), TMsgDlgType::mtWarning, mbOK), TModalResult::mrCancel);
    EXPECT_EQ(dialogs.SaveFile(nullptr, {QStringLiteral("保存"), {}, {}, {}}), QStringLiteral("/tmp/a.csv"));
    // A folder request is answered from the same queue as the file requests, and the one file
    // answer is already spent.
    EXPECT_EQ(dialogs.SelectFolder(nullptr, QStringLiteral("フォルダ"), QStringLiteral("/tmp")), std::nullopt);

    ASSERT_EQ(dialogs.Messages().size(), 2u);
    EXPECT_EQ(dialogs.Messages()[0].text, QStringLiteral("q"));
    EXPECT_EQ(dialogs.Messages()[0].buttons, unsigned(mbYes | mbNo));
    EXPECT_EQ(dialogs.Messages()[0].helpContext, 7);
    EXPECT_EQ(dialogs.Messages()[1].type, TMsgDlgType::mtWarning);
    // Requests that got no answer are recorded as well, here the folder request.
    ASSERT_EQ(dialogs.FileRequests().size(), 2u);
    EXPECT_EQ(dialogs.FileRequests()[0].kind, TScriptedDialogs::TFileDialogKind::fdkSave);
    // The folder passed to SelectFolder is recorded as the initial path of the options.
    EXPECT_EQ(dialogs.FileRequests()[1].options.initialPath, QStringLiteral("/tmp"));
}

TEST(ScriptedDialogs, TextFileAnswersCarryTheEncoding)
{
    TScriptedDialogs dialogs;
    // The encoding is an index into the list given to the dialog, here 1 for UTF-8.
    dialogs.AnswerTextFile(QStringLiteral("/tmp/log.txt"), 1);
    dialogs.AnswerFile(QStringLiteral("/tmp/plain.txt"));
    const QStringList encodings{QStringLiteral("ANSI"), QStringLiteral("UTF-8")};
    const std::optional<TTextFileChoice> first = dialogs.SaveTextFile(nullptr, {}, encodings, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->path, QStringLiteral("/tmp/log.txt"));
    EXPECT_EQ(first->encoding, 1);
    // a plain answer keeps the encoding the dialog started at
    const std::optional<TTextFileChoice> second = dialogs.SaveTextFile(nullptr, {}, encodings, 1);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->encoding, 1);
    // Both prepared answers are used up, so this counts as cancelled, yet it is still recorded as
    // the third request.
    EXPECT_EQ(dialogs.SaveTextFile(nullptr, {}, encodings, 0), std::nullopt);
    ASSERT_EQ(dialogs.FileRequests().size(), 3u);
    EXPECT_EQ(dialogs.FileRequests()[0].kind, TScriptedDialogs::TFileDialogKind::fdkSaveText);
    EXPECT_EQ(dialogs.FileRequests()[1].encodings, encodings);
    EXPECT_EQ(dialogs.FileRequests()[1].encoding, 1);

    dialogs.ShowHelp(nullptr, 23);
    EXPECT_EQ(dialogs.HelpRequests(), std::vector<int>{23});
}

// Runs the steps one after the other on the open message box, each once the event loop turns.
void OnMessageBox(std::vector<std::function<void(QMessageBox&)>> steps)
{
    // Steps and position are shared with the handler because this function returns before the
    // first timeout.
    auto shared = std::make_shared<std::vector<std::function<void(QMessageBox&)>>>(std::move(steps));
    auto index = std::make_shared<std::size_t>(0);
    // The timer has no parent and deletes itself after the last step. Until then it keeps looking
    // for a message box.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [shared, index, timer] {
        // The first timeouts may come before the box is shown. Returning here leaves the timer
        // running, so it tries again 10 ms later.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible())
            return;
        // One step for each timeout, so the event loop can work off the effects of a click before
        // the next step looks at the box.
        if (*index < shared->size())
            (*shared)[(*index)++](*box);
        // Checked in the same timeout as the last step, because that step usually closes the box
        // and no later timeout would find it. deleteLater is needed since the timer is still
        // sending its signal.
        if (*index >= shared->size())
            timer->deleteLater();
    });
    timer->start(10);
}

// Compares the whole label, including the ampersand that marks the shortcut key, as in いいえ(&N).
QAbstractButton* ButtonWithText(QMessageBox& box, const QString& text)
{
    for (QAbstractButton* button : box.buttons()) {
        if (button->text() == text)
            return button;
    }
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

TEST(QtDialogs, ReturnsTheButtonPressed)
{
    TQtDialogs dialogs;
    QString caption;
    int buttonCount = 0;
    OnMessageBox({[&](QMessageBox& box) {
        caption = box.windowTitle();
        buttonCount = static_cast<int>(box.buttons().size());
        ButtonWithText(box, QStringLiteral(u"いいえ(&N)"))->click();
    }});
    EXPECT_EQ(dialogs.MessageDlg(nullptr, QStringLiteral(u"よろしいですか？"), TMsgDlgType::mtConfirmation,
                                 mbYes | mbNo | mbCancel),
              TModalResult::mrNo);
    // No caption is passed in; it follows from the message type.
    EXPECT_EQ(caption, QStringLiteral(u"確認"));
    EXPECT_EQ(buttonCount, 3);
}

TEST(QtDialogs, HelpButtonShowsHelpAndKeepsTheBoxOpen)
{
    std::vector<int> shown;
    QWidget* helpOwner = nullptr;
    TQtDialogs dialogs([&](QWidget* owner, int context) {
        shown.push_back(context);
        helpOwner = owner;
    });
    QMessageBox* asked = nullptr;
    // The second step can only run if the box is still open after the click on help. Had help
    // closed it, the call would not have returned mrOk.
    OnMessageBox({[&](QMessageBox& box) {
                      asked = &box;
                      ButtonWithText(box, QStringLiteral(u"ヘルプ(&H)"))->click();
                  },
                  [](QMessageBox& box) { ButtonWithText(box, QStringLiteral("OK"))->click(); }});
    EXPECT_EQ(dialogs.MessageDlg(nullptr, QStringLiteral(u"失敗しました"), TMsgDlgType::mtError, mbOK | mbHelp, 42),
              TModalResult::mrOk);
    EXPECT_EQ(shown, std::vector<int>{42});
    // Only the two addresses are compared here; the box itself is no longer used.
    EXPECT_EQ(helpOwner, asked) << "what the help says stands over the box that asked for it";
}

TEST(QtDialogs, TextFileDialogGivesTheFileAndTheEncoding)
{
    TQtDialogs dialogs;
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("log.txt"));
    QStringList offered;
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [&, timer] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible())
            return;
        // The list is found by its object name, which therefore has to stay the same in the
        // dialog.
        auto* list = dialog->findChild<QComboBox*>(QStringLiteral("ComboBoxEncoding"));
        // Without the list, nothing is collected and the comparison at the end fails, instead of
        // this handler crashing.
        for (int i = 0; list != nullptr && i < list->count(); ++i)
            offered.push_back(list->itemText(i));
        if (list != nullptr)
            list->setCurrentIndex(1);
        dialog->selectFile(file);
        // accept() is protected in QFileDialog, public in QDialog
        static_cast<QDialog*>(dialog)->accept();
        timer->deleteLater();
    });
    timer->start(10);
    // The dialog starts at encoding 0 and the handler selects 1, so the result shows the user's
    // choice and not the starting value.
    const std::optional<TTextFileChoice> choice = dialogs.SaveTextFile(
        nullptr,
        {QStringLiteral(u"保存"), QStringLiteral(u"テキスト文書 (*.txt)"), folder.path(), QStringLiteral("txt")},
        {QStringLiteral("ANSI"), QStringLiteral("UTF-8")}, 0);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->path, file);
    EXPECT_EQ(choice->encoding, 1);
    EXPECT_EQ(offered, (QStringList{QStringLiteral("ANSI"), QStringLiteral("UTF-8")}));
}

TEST(QtDialogs, OpenTextFileDialogPicksAnExistingFileAndItsEncoding)
{
    TQtDialogs dialogs;
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("run.bat"));
    // The file has to exist, as a dialog in ExistingFile mode does not accept a name that is not
    // there. The temporary QFile closes it again at once.
    QFile(file).open(QIODevice::WriteOnly);
    bool opening = false;
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [&, timer] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible())
            return;
        // The mode is stored in a variable and checked after the call, when the dialog has closed.
        opening = dialog->acceptMode() == QFileDialog::AcceptOpen && dialog->fileMode() == QFileDialog::ExistingFile;
        dialog->findChild<QComboBox*>(QStringLiteral("ComboBoxEncoding"))->setCurrentIndex(1);
        dialog->selectFile(file);
        static_cast<QDialog*>(dialog)->accept();
        timer->deleteLater();
    });
    timer->start(10);
    const std::optional<TTextFileChoice> choice
        = dialogs.OpenTextFile(nullptr, {QString(), QStringLiteral(u"バッチファイル(*.BAT)"), folder.path(), {}},
                               {QStringLiteral("ANSI"), QStringLiteral("UTF-8")}, 0);
    ASSERT_TRUE(choice);
    EXPECT_TRUE(opening);
    EXPECT_EQ(choice->path, file);
    EXPECT_EQ(choice->encoding, 1);

    TScriptedDialogs scripted;
    scripted.AnswerTextFile(file, 1);
    // The scripted dialogs do not check the index against the list, which is empty here.
    EXPECT_EQ(scripted.OpenTextFile(nullptr, {}, {}, 0)->encoding, 1);
    EXPECT_EQ(scripted.FileRequests().back().kind, TScriptedDialogs::TFileDialogKind::fdkOpenText);
}

TEST(QtDialogs, ShowHelpCallsTheHandler)
{
    std::vector<int> shown;
    TQtDialogs dialogs([&](QWidget*, int context) { shown.push_back(context); });
    dialogs.ShowHelp(nullptr, 220);
    EXPECT_EQ(shown, std::vector<int>{220});
    // Without a handler the call must simply return.
    TQtDialogs{}.ShowHelp(nullptr, 1);
}

TEST(QtDialogs, ClosingTheBoxCountsAsCancel)
{
    TQtDialogs dialogs;
    // reject() ends the box without a button being pressed. The result is mrCancel although only
    // Yes and No were offered, so callers have to expect it in any case.
    OnMessageBox({[](QMessageBox& box) { box.reject(); }});
    EXPECT_EQ(dialogs.MessageDlg(nullptr, QStringLiteral("x"), TMsgDlgType::mtWarning, mbYes | mbNo),
              TModalResult::mrCancel);
}
} // namespace
