#pragma once

#include "base/Exception.h"

// A registry store that cannot be read or changed.
class ERegistryException : public Exception
{
public:
    using Exception::Exception;
};
