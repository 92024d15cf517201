#pragma once

#include <QString>

#include <exception>
#include <string>
#include <string_view>

// Text crosses between the core (UTF-16 strings) and Qt here.
inline QString ToQString(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::u16string ToU16(const QString& text)
{
    return text.toStdU16String();
}

// The message of one of our exceptions, or the UTF-8 text of any other.
QString ExceptionText(const std::exception& error);
