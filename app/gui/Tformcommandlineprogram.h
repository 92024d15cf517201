/*
 * Declares the dialog through which a program's settings pass by value: the caller hands them in
 * with SetCommandLineProgram and takes a fresh copy back with GetCommandLineProgram. As the first
 * takes a const reference, editing never reaches the caller's own object. The runner and the flags
 * of a test run live in the dialog beside the controls, and IsWaiting lets others read one of
 * them.
 */
#pragma once

#include "app/Tcommandlineprogram.h"
#include "platform/dialogs/IDialogs.h"

#include <QDialog>

#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStatusBar;
class TCommandExec;

// Edits one post-conversion program: its path, arguments, window state and wait, with a test run that
// starts it and waits as the settings say.
class TFormCommandLineProgram : public QDialog
{
public:
    TFormCommandLineProgram(IDialogs& dialogs, QWidget* owner);
    // Declared here and defined out of line because TCommandExec is only forward-declared, and
    // unique_ptr needs the complete type to delete it.
    ~TFormCommandLineProgram() override;

    void SetCommandLineProgram(const TCommandLineProgram& program);
    TCommandLineProgram GetCommandLineProgram() const;

    void BtnReferProgramClick();
    void ActionRefferArgsFileExecute();
    void ActionRefferArgsDirExecute();
    void ComboBoxWaitTypeClick();
    void ActionImportFromCommandLineExecute();
    void ActionExecuteExecute();
    void ActionCancelExecute();
    void BtnOkClick();
    // whether a test run is being waited for
    bool IsWaiting() const { return m_waiting; }

    // QDialog calls this for Escape, and also when a visible dialog is closed from its title bar.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void CreateControls();
    void SetEditing(bool enabled);
    void BindExecuteButton(QAction* action);

    IDialogs& m_dialogs;
    // As a member it is destroyed before the QDialog base deletes the child widgets.
    std::unique_ptr<TCommandExec> m_runner;
    bool m_stop = false;
    bool m_waiting = false;
    bool m_closeRequested = false;
    TFileDialogOptions m_programDialog;
    TFileDialogOptions m_argsFileDialog;

    QAction* m_actionImportFromCommandLine = nullptr;
    QAction* m_actionRefferArgsFile = nullptr;
    QAction* m_actionRefferArgsDir = nullptr;
    QAction* m_actionExecute = nullptr;
    QAction* m_actionCancel = nullptr;
    QLineEdit* m_editProgram = nullptr;
    QPushButton* m_btnReferProgram = nullptr;
    QLineEdit* m_editArgs = nullptr;
    QPushButton* m_btnRefferArgs = nullptr;
    QComboBox* m_comboBoxCmdShow = nullptr;
    QComboBox* m_comboBoxWaitType = nullptr;
    QLabel* m_labelWaitTime = nullptr;
    QLineEdit* m_editWaitTimeNumber = nullptr;
    QComboBox* m_comboBoxWaitTimeType = nullptr;
    QPushButton* m_btnExecute = nullptr;
    QPushButton* m_btnOk = nullptr;
    QPushButton* m_btnCancel = nullptr;
    QStatusBar* m_statusBar = nullptr;
};
