#pragma once

#include "base/Exception.h"

#include <string>
#include <string_view>

namespace TOeDbx {
// The error of the DBX readers; its messages are English, as the readers have always given them.
class DbxException : public Exception
{
public:
    explicit DbxException(std::string_view message);
    explicit DbxException(std::u16string message);
};
} // namespace TOeDbx
