#pragma once

#include "base/Exception.h"

#include <functional>

// The stop test of the run on this thread, for long work far below it (unpacking an archive) that is not
// handed a test of its own. A scope sets it for the thread and puts back the one before it.
class TRunCancelScope
{
public:
    explicit TRunCancelScope(std::function<bool()> isCancelled);
    ~TRunCancelScope();
    TRunCancelScope(const TRunCancelScope&) = delete;
    TRunCancelScope& operator=(const TRunCancelScope&) = delete;

    // Whether the run of this thread is to stop; false where no scope is set.
    static bool IsCancelled();

private:
    std::function<bool()> m_isCancelled;
    const TRunCancelScope* m_previous;
};

// Work that stopped because its run was cancelled.
class ERunCancelled : public Exception
{
public:
    using Exception::Exception;
};
