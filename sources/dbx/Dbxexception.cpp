/*
 * Passes messages to the base exception as UTF-16, converting narrow text from UTF-8.
 */
#include "sources/dbx/Dbxexception.h"

#include "base/Utf.h"

#include <utility>

namespace TOeDbx {
DbxException::DbxException(std::string_view message)
    : Exception(Utf8ToUtf16(message))
{
}

DbxException::DbxException(std::u16string message)
    : Exception(std::move(message))
{
}
} // namespace TOeDbx
