#pragma once

#include <functional>

class QBoxLayout;
class QDialog;
class QHBoxLayout;
class QPushButton;

// The row of a dialog's OK and Cancel buttons, at the right: OK is the default button and runs ok (which
// closes the dialog when its input is right), Cancel closes it with the result Cancel.
struct TDialogButtons
{
    QPushButton* Ok = nullptr;
    QPushButton* Cancel = nullptr;
    // the row, for further buttons
    QHBoxLayout* Row = nullptr;

    static TDialogButtons AddTo(QBoxLayout& layout, QDialog& dialog, const char* cancelName, std::function<void()> ok);
};
