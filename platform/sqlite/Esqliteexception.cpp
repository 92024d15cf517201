/*
 * Passes the message to the base class and keeps the result code beside it.
 */
#include "platform/sqlite/Esqliteexception.h"

#include <utility>

ESQLiteException::ESQLiteException(std::u16string message, int errorCode)
    : Exception(std::move(message))
    , m_errorCode(errorCode)
{
}
