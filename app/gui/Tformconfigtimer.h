#pragma once

#include "app/Ttimerconfig.h"

#include <QDialog>

class IDialogs;
class QCheckBox;
class QLineEdit;

// The timer settings of a project: whether opening the project switches the timer on, and its interval.
class TFormConfigTimer : public QDialog
{
public:
    TFormConfigTimer(IDialogs& dialogs, QWidget* owner, const TTimerConfig& config);

    TTimerConfig GetTimerConfig() const;
    // closes with OK only for an interval of 1 second or more
    void BtnOkClick();

private:
    IDialogs& m_dialogs;
    QCheckBox* m_checkBoxEnableStartUp = nullptr;
    QLineEdit* m_editSecond = nullptr;
};
