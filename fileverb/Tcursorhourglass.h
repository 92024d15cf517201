#pragma once

#include <Qt>

// Shows a cursor while it lives, and the one shown before when it goes.
class TCursorHourGlass
{
public:
    explicit TCursorHourGlass(Qt::CursorShape cursor = Qt::WaitCursor);
    ~TCursorHourGlass();
    TCursorHourGlass(const TCursorHourGlass&) = delete;
    TCursorHourGlass& operator=(const TCursorHourGlass&) = delete;
};
