/*
 * Tests the command line editor, which splits one line of text into a program and its arguments
 * and can take that line from a batch file. Open() queues the scripted answer first and then runs
 * the open action, so the dialog finds the file and encoding waiting; the tests read the outcome
 * from the edit field, the getters and the recorded messages.
 */
#include "app/gui/Tformcommandlineedit.h"

#include "platform/dialogs/ScriptedDialogs.h"
#include "support/QtApplicationEnvironment.h"
#include "support/TestTempFolder.h"

#include <QLineEdit>
#include <QPushButton>

#include <fstream>
#include <string>
#include <vector>

namespace {
class FormCommandLineEdit : public ::testing::Test
{
protected:
    QLineEdit& Edit() { return *m_edit.findChild<QLineEdit*>(QStringLiteral("EditCommandLine")); }

    QString Write(const char* name, const std::string& bytes) const
    {
        const std::filesystem::path file = m_folder / name;
        std::ofstream(file, std::ios::binary) << bytes;
        return QString::fromStdString(file.string());
    }

    // picks the file in the open dialog with the encoding entry given
    void Open(const QString& file, int encoding)
    {
        m_dialogs.AnswerTextFile(file, encoding);
        m_edit.ActionFileOpenExecute();
    }

    TTestTempFolder m_folder;
    TScriptedDialogs m_dialogs;
    // Declared after m_dialogs, which it is built with, so the dialogs outlive it.
    TFormCommandLineEdit m_edit{m_dialogs, nullptr};
};

TEST_F(FormCommandLineEdit, SplitsTheProgramFromItsArgumentsByTheCommandLineRules)
{
    Edit().setText(QStringLiteral(u"\"C:\\Program Files\\集計\\run.exe\" -v \"出力 先\\a.csv\""));
    EXPECT_EQ(m_edit.GetProgram(), u"C:\\Program Files\\集計\\run.exe");
    // The quotes around the program are dropped, while -v gets quotes although it was typed
    // without.
    EXPECT_EQ(m_edit.GetArguments(), (std::vector<std::u16string>{u"\"-v\"", u"\"出力 先\\a.csv\""}));

    Edit().setText(QStringLiteral(R"(/usr/bin/tool "say ""hi""")"));
    EXPECT_EQ(m_edit.GetArguments(), std::vector<std::u16string>{u"\"say \"\"hi\"\"\""})
        << "a quote inside an argument is doubled";

    Edit().setText(QStringLiteral("   "));
    EXPECT_EQ(m_edit.GetProgram(), u"");
    EXPECT_TRUE(m_edit.GetArguments().empty());
}

TEST_F(FormCommandLineEdit, ABatchFileLeavesItsLastLineInTheEncodingChosenOrMarked)
{
    Open(Write("three.bat", "@echo off\r\ncd /d C:\\work\r\n\"C:\\集計\\run.exe\" -a\r\n"), 1);
    EXPECT_EQ(Edit().text(), QStringLiteral(u"\"C:\\集計\\run.exe\" -a"));
    EXPECT_EQ(m_dialogs.FileRequests().back().kind, TScriptedDialogs::TFileDialogKind::fdkOpenText);
    EXPECT_EQ(m_dialogs.FileRequests().back().encodings,
              (QStringList{QStringLiteral("ANSI"), QStringLiteral("UTF-8")}));

    Open(Write("sjis.bat", "run.exe \x8f\x57\x8c\x76\n"), 0);
    EXPECT_EQ(Edit().text(), QStringLiteral(u"run.exe 集計")) << "ANSI is Shift_JIS";

    Open(Write("marked.bat", "\xEF\xBB\xBFrun.exe \xE9\x9B\x86\xE8\xA8\x88"), 0);
    EXPECT_EQ(Edit().text(), QStringLiteral(u"run.exe 集計")) << "the byte-order mark decides over ANSI";

    // The text is still the one from marked.bat, so taking nothing means leaving the field as it
    // was.
    Open(Write("empty.bat", ""), 0);
    EXPECT_EQ(Edit().text(), QStringLiteral(u"run.exe 集計")) << "an empty file has no line to take";
}

TEST_F(FormCommandLineEdit, AFileThatCannotBeReadIsShownAndChangesNothing)
{
    Edit().setText(QStringLiteral("keep"));
    // The file is not written, so reading it has to fail after it was picked.
    Open(QString::fromStdString((m_folder / "missing.bat").string()), 0);
    ASSERT_EQ(m_dialogs.Messages().size(), 1u);
    EXPECT_EQ(m_dialogs.Messages()[0].type, TMsgDlgType::mtError);
    EXPECT_EQ(Edit().text(), QStringLiteral("keep"));
}

TEST_F(FormCommandLineEdit, OkWantsACommandLine)
{
    m_edit.show();
    // A blank and a tab count as no command line, so OK refuses and the dialog stays open.
    Edit().setText(QStringLiteral(" \t"));
    m_edit.findChild<QPushButton*>(QStringLiteral("BtnOk"))->click();
    ASSERT_EQ(m_dialogs.Messages().size(), 1u);
    EXPECT_EQ(m_dialogs.Messages()[0].text, QStringLiteral(u"コマンドラインが入力されていません。"));
    EXPECT_TRUE(m_edit.isVisible());
    Edit().setText(QStringLiteral("run.exe"));
    m_edit.findChild<QPushButton*>(QStringLiteral("BtnOk"))->click();
    EXPECT_EQ(m_edit.result(), QDialog::Accepted);
}
} // namespace
