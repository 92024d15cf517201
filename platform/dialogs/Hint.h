#pragma once

#include <QString>

class QAction;
class QEvent;
class QStatusBar;
class QWidget;

// A hint "short|long": the short part is the tool tip, the long part the status-bar text. A hint
// without "|" is both.
namespace THint {
QString ShortHint(const QString& hint);
QString LongHint(const QString& hint);
void Apply(QWidget& widget, const QString& hint);
void Apply(QAction& action, const QString& hint);
// A dialog has no main window to show the long hints: its event() hands them to its own status bar here
// (none yet while the controls made before it send their first events). True when the event was a hint.
bool ShowStatusTip(QEvent& event, QStatusBar* statusBar);
} // namespace THint
