#pragma once

#include "platform/nkf/NkfSearch.h"

#include <QDialog>

#include <string>

class IDialogs;
class QAction;
class QBoxLayout;
class QCheckBox;
class QLabel;
class QStatusBar;
class QTabWidget;
class TAppIni;

// "全般設定": the per-user settings (start-up, task tray, NKF32.DLL) and the association of the project
// extension with the program, registered or removed through Fileverb for all users or the current user.
class TFormSetting : public QDialog
{
public:
    // Where NKF32.DLL is looked for when the dialog opens; by default where the conversions look.
    TFormSetting(IDialogs& dialogs, QWidget* owner, std::u16string fileTypeDescription, std::u16string ext,
                 TAppIni& settings, TNkfSearch nkfSearch = TNkfSearch::Default());

    void ActionOkExecute();
    void ActionCancelExecute();
    void ActionExtLinkAllUserExecute();
    void ActionExtUnlinkAllUserExecute();
    void ActionExtLinkExecute();
    void ActionExtUnlinkExecute();

    // Asks Fileverb to register (program path as command and icon, icon index 0) or remove the association,
    // and returns when the tool has ended; the owner stays drawn but takes no input meanwhile.
    static void LinkExtension(bool link, QWidget& owner, const std::u16string& ext, const std::u16string& description,
                              bool allUsers);

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool event(QEvent* event) override;

private:
    void CreateControls(const QString& ext);
    QWidget* CreateStartUpPage();
    QWidget* CreateLinkPage(const QString& ext);
    QWidget* CreateNkfPage();
    QWidget* CreateOtherPage();
    void AddButtons(QBoxLayout& layout);
    QAction* NewAction(const char* name, const QString& caption, const QString& hint, void (TFormSetting::*execute)());
    void TestNkf(const TNkfSearch& search);
    void Associate(bool link, bool allUsers);

    IDialogs& m_dialogs;
    std::u16string m_fileTypeDescription;
    std::u16string m_ext;
    TAppIni& m_settings;
    bool m_waitingForTool = false;

    QTabWidget* m_pageControl = nullptr;
    QCheckBox* m_checkBoxRestoreParamFile = nullptr;
    QCheckBox* m_checkBoxRestoreWindowSize = nullptr;
    QCheckBox* m_checkBoxNkf32DLL = nullptr;
    QLabel* m_staticTextNkf = nullptr;
    QCheckBox* m_checkBoxInTaskTray = nullptr;
    QStatusBar* m_statusBar = nullptr;
};
