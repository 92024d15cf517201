#pragma once

#include "base/Exception.h"

#include <string>

// A failure of the database: a Japanese message with SQLite's own text appended, and SQLite's result code.
class ESQLiteException : public Exception
{
public:
    ESQLiteException(std::u16string message, int errorCode);

    int ErrorCode() const noexcept { return m_errorCode; }

private:
    int m_errorCode;
};
