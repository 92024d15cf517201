#pragma once

#include <QDialog>

#include <string>

class IDialogs;
class QLineEdit;

// Takes one item-choice name; refuses an empty one.
class TFormItemChoiceEdit : public QDialog
{
public:
    TFormItemChoiceEdit(IDialogs& dialogs, QWidget* owner, const QString& text);

    // as typed, not trimmed
    std::u16string GetItemChoice() const;
    void BtnOkClick();

private:
    IDialogs& m_dialogs;
    QLineEdit* m_editItemChoice = nullptr;
};
