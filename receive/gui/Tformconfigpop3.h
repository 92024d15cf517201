#pragma once

#include "platform/pop3/Pop3Client.h"
#include "receive/Tmailreveiveconfig.h"
#include "receive/Tpop3config.h"

#include <QDialog>

#include <string>

class IDialogs;
class QAction;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QWidget;
class TFrameConfigPop3Filter;

// "メール受信設定": the receive settings of a project (receiving on or off, the POP3 account, the
// folders and the filter rules), checked before OK closes it and before a connection test. The controls
// are the state; the memory of received mails is neither shown nor carried.
class TFormConfigPop3 : public QDialog
{
public:
    // The test options reach the connection test's client (a test server's CA).
    TFormConfigPop3(IDialogs& dialogs, QWidget* owner, TPop3ClientOptions testOptions = {});

    void SetConfig(const TMailReveiveConfig& settings);
    // new settings from the controls, with an empty memory of received mails
    TMailReveiveConfig GetConfig() const;
    // the account of the controls, enabled, for the connection test
    TPop3Config GetPop3Config() const;
    // True when the input may be used; else the first problem is shown and its control gets the focus.
    bool ValidateInput(bool checkSaveDir);

    int GetHelpContext() const { return m_helpContext; }
    void SetHelpContext(int helpContext) { m_helpContext = helpContext; }

    void BtnOkClick();
    void BtnTestConnectClick();
    void CheckBoxPOP3SClick();
    void CheckBoxShowPasswordClick();
    void CheckBoxMailReceiveClick();
    void ActionConfigPop3SaveDirSelectExecute();
    void ActionMailBackupDirSelectExecute();

protected:
    bool event(QEvent* event) override;

private:
    void CreateControls();
    QWidget* CreateServerPage();
    QWidget* CreateButtonPanel();
    QLineEdit* AddLabelledEdit(QWidget* page, const char* name, const QString& caption);
    bool Refuse(const QString& message, QWidget* control, int page);
    void SelectFolder(const QString& caption, QLineEdit& edit);

    IDialogs& m_dialogs;
    TPop3ClientOptions m_testOptions;
    // a stored password that could not be read stays until one is entered
    std::u16string m_unreadablePassword;
    int m_helpContext = 23;

    QCheckBox* m_checkBoxMailReceive = nullptr;
    QTabWidget* m_pageControl = nullptr;
    QWidget* m_tabSheetMailServer = nullptr;
    QWidget* m_tabSheetFiltering = nullptr;
    QLineEdit* m_editHost = nullptr;
    QCheckBox* m_checkBoxPOP3S = nullptr;
    QLineEdit* m_editPort = nullptr;
    QLineEdit* m_editUsername = nullptr;
    QLineEdit* m_editPassword = nullptr;
    QCheckBox* m_checkBoxShowPassword = nullptr;
    QLineEdit* m_editSaveDir = nullptr;
    QCheckBox* m_checkBoxDeleteMail = nullptr;
    QLineEdit* m_editMailBackupDir = nullptr;
    TFrameConfigPop3Filter* m_filter = nullptr;
    QStatusBar* m_statusBar = nullptr;
};
