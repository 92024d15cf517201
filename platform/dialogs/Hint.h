#pragma once

#include <QString>

class QAction;
class QWidget;

// A hint "short|long": the short part is the tool tip, the long part the status-bar text. A hint
// without "|" is both.
namespace THint {
QString ShortHint(const QString& hint);
QString LongHint(const QString& hint);
void Apply(QWidget& widget, const QString& hint);
void Apply(QAction& action, const QString& hint);
} // namespace THint
