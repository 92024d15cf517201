#pragma once

#include <Qt>

#include <memory>

// A wait cursor that shows while a reference is held; the cursor shown before comes back when the last
// one goes. Nested ones come back in reverse order.
class ICursorHourGlass
{
public:
    virtual ~ICursorHourGlass() = default;
};

class TCursorHourGlass : public ICursorHourGlass
{
public:
    explicit TCursorHourGlass(Qt::CursorShape cursor);
    ~TCursorHourGlass() override;
    TCursorHourGlass(const TCursorHourGlass&) = delete;
    TCursorHourGlass& operator=(const TCursorHourGlass&) = delete;

private:
    bool m_shown = false;
};

namespace TUtility {
// Shows the cursor at once (pending paint events are handled, input is not); raises nothing. GUI thread.
std::shared_ptr<ICursorHourGlass> CreateCursorHourGlass(Qt::CursorShape cursor = Qt::WaitCursor);
} // namespace TUtility
