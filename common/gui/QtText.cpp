#include "common/gui/QtText.h"

#include "common/Exception.h"

QString ExceptionText(const std::exception& error)
{
    return ToQString(MessageOf(error));
}
