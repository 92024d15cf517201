#pragma once

#include "app/IClock.h"

// A clock that says what the test sets.
class TFixedClock : public IClock
{
public:
    explicit TFixedClock(TDateTime now)
        : m_now(now)
    {
    }
    TDateTime Now() const override { return m_now; }
    void Set(TDateTime now) { m_now = now; }

private:
    TDateTime m_now;
};
