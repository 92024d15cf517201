/*
 * Passes the message and code to EOleSysError and keeps only the source itself.
 */
#include "platform/automation/Eoleexception.h"

#include <utility>

EOleException::EOleException(std::u16string message, std::u16string source, std::int32_t errorCode)
    : EOleSysError(std::move(message), errorCode)
    , m_source(std::move(source))
{
}
