#pragma once

#include "common/DateTime.h"

#include <memory>

// Where "now" comes from, so that tests can set it.
class IClock
{
public:
    virtual ~IClock() = default;
    // the local date-time now
    virtual TDateTime Now() const = 0;
};

// The clock of the system; one shared instance.
std::shared_ptr<const IClock> GetSystemClock();
