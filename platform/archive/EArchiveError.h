#pragma once

#include "base/Exception.h"

// An archive that cannot be unpacked: its message names the archive and, where one is to blame, the member.
class EArchiveError : public Exception
{
public:
    using Exception::Exception;
};
