#include "common/gui/Tcursorhourglass.h"

#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>

TCursorHourGlass::TCursorHourGlass(Qt::CursorShape cursor)
{
    // without an application there is no screen cursor to change
    if (qGuiApp == nullptr)
        return;
    QGuiApplication::setOverrideCursor(QCursor(cursor));
    m_shown = true;
    // the cursor shows at once, but no click reaches a window in the middle of the step
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

TCursorHourGlass::~TCursorHourGlass()
{
    if (m_shown && qGuiApp != nullptr)
        QGuiApplication::restoreOverrideCursor();
}

namespace TUtility {
std::shared_ptr<ICursorHourGlass> CreateCursorHourGlass(Qt::CursorShape cursor)
{
    return std::make_shared<TCursorHourGlass>(cursor);
}
} // namespace TUtility
