#pragma once

#include <functional>

class QPushButton;
class QWidget;

// The help button of a dialog, "ヘルプ(&H)", in parent; the F1 key anywhere in the dialog presses it too.
QPushButton* NewHelpButton(QWidget& dialog, QWidget& parent, const char* name, std::function<void()> showHelp);
