/*
 * Wraps the global Now in one shared clock, built on the first call.
 */
#include "app/IClock.h"

namespace {
class TSystemClock : public IClock
{
public:
    TDateTime Now() const override { return ::Now(); }
};
} // namespace

std::shared_ptr<const IClock> GetSystemClock()
{
    static const std::shared_ptr<const IClock> clock = std::make_shared<TSystemClock>();
    return clock;
}
