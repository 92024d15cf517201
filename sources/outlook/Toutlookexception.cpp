/*
 * Hands the message on to Exception and adds no state.
 */
#include "sources/outlook/Toutlookexception.h"

#include <utility>

namespace Outlook {
TOutlookException::TOutlookException(std::u16string message)
    : Exception(std::move(message))
{
}
} // namespace Outlook
