/*
 * Keeps the message as UTF-16 and, converted once at construction, as UTF-8 for what().
 */
#include "common/Exception.h"

#include "common/Utf.h"

#include <utility>

Exception::Exception(std::u16string message, int helpContext)
    : m_message(std::move(message))
    , m_what(Utf16ToUtf8(m_message))
    , m_helpContext(helpContext)
{
}

const char* Exception::what() const noexcept
{
    // Points into the exception's own string, so it lasts as long as the object.
    return m_what.c_str();
}
