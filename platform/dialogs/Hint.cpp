/*
 * Splits a hint at its first bar and hands the halves to widgets, actions and a dialog's status
 * bar.
 */
#include "platform/dialogs/Hint.h"

#include <QAction>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QWidget>

namespace THint {
QString ShortHint(const QString& hint)
{
    const qsizetype bar = hint.indexOf(u'|');
    return bar < 0 ? hint : hint.left(bar);
}

QString LongHint(const QString& hint)
{
    const qsizetype bar = hint.indexOf(u'|');
    // Later bars stay in the text: "a|b|c" gives "b|c".
    return bar < 0 ? hint : hint.mid(bar + 1);
}

void Apply(QWidget& widget, const QString& hint)
{
    widget.setToolTip(ShortHint(hint));
    widget.setStatusTip(LongHint(hint));
}

void Apply(QAction& action, const QString& hint)
{
    action.setToolTip(ShortHint(hint));
    action.setStatusTip(LongHint(hint));
}

bool ShowStatusTip(QEvent& event, QStatusBar* statusBar)
{
    // False leaves the event to the caller's usual handling.
    if (event.type() != QEvent::StatusTip || statusBar == nullptr)
        return false;
    // An empty tip clears the message shown before.
    statusBar->showMessage(static_cast<QStatusTipEvent&>(event).tip());
    return true;
}
} // namespace THint
