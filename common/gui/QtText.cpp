/*
 * Turns the message that MessageOf finds into Qt's string type.
 */
#include "common/gui/QtText.h"

#include "base/Exception.h"

QString ExceptionText(const std::exception& error)
{
    return ToQString(MessageOf(error));
}
