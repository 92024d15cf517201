/*
 * Converts the message to UTF-8 once, in the constructor, from the member and not the moved-from
 * parameter, so what() only hands out a stored pointer.
 */
#include "base/Exception.h"

#include "base/Utf.h"

#include <utility>

Exception::Exception(std::u16string message, int helpContext)
    : m_message(std::move(message))
    , m_what(Utf16ToUtf8(m_message))
    , m_helpContext(helpContext)
{
}

const char* Exception::what() const noexcept
{
    return m_what.c_str();
}

std::u16string MessageOf(const std::exception& error)
{
    if (const auto* own = dynamic_cast<const Exception*>(&error))
        return own->Message();
    return Utf8ToUtf16(error.what());
}
