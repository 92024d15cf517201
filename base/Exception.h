#pragma once

#include <exception>
#include <string>

// The error family of the system: a Japanese message and, where the user is pointed to help, a help
// context. The window that started an action catches it and shows the message.
class Exception : public std::exception
{
public:
    explicit Exception(std::u16string message, int helpContext = 0);

    const std::u16string& Message() const noexcept { return m_message; }
    int HelpContext() const noexcept { return m_helpContext; }
    // UTF-8 copy of the message, for logs and test output
    const char* what() const noexcept override;

private:
    std::u16string m_message;
    std::string m_what;
    int m_helpContext;
};

// The message of any error: an Exception's own, else the UTF-8 text of what().
std::u16string MessageOf(const std::exception& error);

class EArgumentException : public Exception
{
public:
    using Exception::Exception;
};

class EConvertError : public Exception
{
public:
    using Exception::Exception;
};

class EInOutError : public Exception
{
public:
    using Exception::Exception;
};

class EStreamError : public Exception
{
public:
    using Exception::Exception;
};

class EReadError : public EStreamError
{
public:
    using EStreamError::EStreamError;
};

class EWriteError : public EStreamError
{
public:
    using EStreamError::EStreamError;
};

class EFOpenError : public EStreamError
{
public:
    using EStreamError::EStreamError;
};

class EFCreateError : public EStreamError
{
public:
    using EStreamError::EStreamError;
};

class EListError : public Exception
{
public:
    using Exception::Exception;
};

class EEncodingError : public Exception
{
public:
    using Exception::Exception;
};

class ERegularExpressionError : public Exception
{
public:
    using Exception::Exception;
};
