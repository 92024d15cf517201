#pragma once

#include <QString>

class IDialogs;
class QWidget;

// The help file: the program's own path with the extension ".CHM", used when it exists. The desktop
// opens it; it cannot be asked for a topic, so every help context opens the whole file.
namespace THelpFile {
QString Path();
bool Exists();
// Opens the help file when there is one; otherwise says so, over the owner. The context only says where
// the request came from.
void Show(IDialogs& dialogs, QWidget* owner, int helpContext);
} // namespace THelpFile
