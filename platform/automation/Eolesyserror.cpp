/*
 * Hands the message to Exception and keeps the numeric code beside it.
 */
#include "platform/automation/Eolesyserror.h"

#include <utility>

EOleSysError::EOleSysError(std::u16string message, std::int32_t errorCode)
    : Exception(std::move(message))
    , m_errorCode(errorCode)
{
}
