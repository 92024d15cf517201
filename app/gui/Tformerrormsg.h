#pragma once

#include "app/IClock.h"

#include <QWidget>

#include <memory>

class QPlainTextEdit;

// The window that shows the logs of failed conversion runs, each under a time stamp. At most one
// exists; it deletes itself when closed, so the next error opens a fresh one.
class TFormErrorMsg : public QWidget
{
public:
    TFormErrorMsg(QWidget* owner, const QString& text, const IClock& clock);

    void AddText(const QString& text, const IClock& clock);
    // the window open now, or none
    static TFormErrorMsg* Current();

private:
    QPlainTextEdit* m_memoErrorMsg = nullptr;
};

// Shows the text in the error window under the time now, opening the window when none is open; an
// open window gets the text added and is not brought to the front.
void ShowErrorMsg(QWidget* owner, const QString& text, const IClock& clock = *GetSystemClock());
