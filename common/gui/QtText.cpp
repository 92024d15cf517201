#include "common/gui/QtText.h"

#include "common/Exception.h"

QString ExceptionText(const std::exception& error)
{
    if (const auto* own = dynamic_cast<const Exception*>(&error))
        return ToQString(own->Message());
    return QString::fromUtf8(error.what());
}
