#pragma once

#include "platform/dialogs/IDialogs.h"

#include <QDialog>

#include <string>
#include <vector>

class QLineEdit;

// Takes a whole command line, typed or the last line of a batch file, and splits it into the program
// and its arguments.
class TFormCommandLineEdit : public QDialog
{
public:
    TFormCommandLineEdit(IDialogs& dialogs, QWidget* owner);

    std::u16string GetCommandLine() const;
    // the first item of the command line; empty when it has none
    std::u16string GetProgram() const;
    // the items after the first, each in double quotes with the quotes inside it doubled
    std::vector<std::u16string> GetArguments() const;

    void ActionFileOpenExecute();
    void BtnOkClick();

private:
    IDialogs& m_dialogs;
    TFileDialogOptions m_openTextFileDialog1;
    QLineEdit* m_editCommandLine = nullptr;
};
