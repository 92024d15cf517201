/*
 * Pushes a cursor onto Qt's override stack and pops it again on destruction.
 */
#include "fileverb/Tcursorhourglass.h"

#include <QCursor>
#include <QGuiApplication>

TCursorHourGlass::TCursorHourGlass(Qt::CursorShape cursor)
{
    QGuiApplication::setOverrideCursor(QCursor(cursor));
}

TCursorHourGlass::~TCursorHourGlass()
{
    QGuiApplication::restoreOverrideCursor();
}
