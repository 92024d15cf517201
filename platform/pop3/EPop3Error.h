#pragma once

#include "base/Exception.h"

// A POP3 connection that failed: the server not reached, a time-out, TLS or its certificate, a broken
// connection or a reply the client cannot read. The connection cannot be used any more.
class EPop3Error : public Exception
{
public:
    using Exception::Exception;
};

// The server refused a command: the message is the text of its "-ERR" reply. The connection stays usable.
class EPop3ReplyError : public EPop3Error
{
public:
    using EPop3Error::EPop3Error;
};
