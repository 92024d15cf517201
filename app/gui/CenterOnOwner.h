#pragma once

class QWidget;

// Puts a window of its own over the middle of the window that owns it (the middle of the screen without
// one), as the main window's dialogs stand.
void CenterOnOwner(QWidget& window);
