#pragma once

#include "base/Exception.h"

// A variant read as a kind of value it cannot be converted to.
class EVariantTypeCastError : public Exception
{
public:
    using Exception::Exception;
};
