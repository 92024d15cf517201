#pragma once

#include "platform/pop3/Pop3Client.h"
#include "receive/Tpop3config.h"

#include <QDialog>
#include <QStringList>

#include <memory>

class IDialogs;
class QAction;
class QCheckBox;
class QPlainTextEdit;
class QPushButton;

// "接続テスト": at its first idle moment it connects to the account's server, logs in, asks for the number
// of mails and disconnects, on the GUI thread, and shows the result as a summary or as the whole protocol
// log (the password masked), which can be saved as a text file.
class TFormConfigPop3ConfigConnectTest : public QDialog
{
public:
    TFormConfigPop3ConfigConnectTest(IDialogs& dialogs, QWidget* owner, TPop3ClientOptions options = {});
    ~TFormConfigPop3ConfigConnectTest() override;

    void SetPop3Config(const TPop3Config& account) { m_account.Assign(account); }
    // The test; runs once, however often it is called.
    void RunTest();
    // a status or result line: the memo, the summary and the detailed log
    void AddLine(const QString& text);
    void CheckBoxDetailLogClick();
    void ActionSaveToFileExecute();
    void BtnCloseClick();

    const QStringList& SummaryLog() const { return m_summaryLog; }
    const QStringList& DetailLog() const { return m_detailLog; }
    bool TestDone() const { return m_testDone; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    void Disconnect();

    IDialogs& m_dialogs;
    TPop3ClientOptions m_options;
    std::unique_ptr<TPop3Client> m_client;
    TPop3Config m_account;
    QStringList m_summaryLog;
    QStringList m_detailLog;
    bool m_testStarted = false;
    bool m_testDone = false;

    QPlainTextEdit* m_memo = nullptr;
    QCheckBox* m_checkBoxDetailLog = nullptr;
    QAction* m_actionSaveToFile = nullptr;
    QPushButton* m_btnClose = nullptr;
};
