#pragma once

#include "base/Exception.h"

#include <string>

namespace Outlook {
// Outlook could not be started or connected to.
class TOutlookException : public Exception
{
public:
    explicit TOutlookException(std::u16string message);
};
} // namespace Outlook
