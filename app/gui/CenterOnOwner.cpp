/*
 * Centres a window over its visible owner, or else within the screen's available area.
 */
#include "app/gui/CenterOnOwner.h"

#include <QScreen>
#include <QWidget>

void CenterOnOwner(QWidget& window)
{
    const QWidget* owner = window.parentWidget() != nullptr ? window.parentWidget()->window() : nullptr;
    QRect area;
    if (owner != nullptr && owner->isVisible())
        area = owner->frameGeometry();
    else if (const QScreen* screen = window.screen())
        area = screen->availableGeometry();
    // The window's rect starts at 0,0: centre x 500 and width 201 give left edge 400.
    if (area.isValid())
        window.move(area.center() - window.rect().center());
}
