#pragma once

#include "common/TutilityConversion.h"

#include <string>

namespace NkfTestText {

inline const std::u16string kJapanese = u"注文確認メール 山田太郎様";

// The text in the bytes of a code page; 1200 and 1201 without a byte-order mark.
inline std::string Bytes(const std::u16string& text, int codePage)
{
    if (codePage == 1200)
        return TUtility::UnicodeToUTF16LE(text);
    if (codePage == 1201)
        return TUtility::UnicodeToUTF16BE(text);
    return TUtility::UnicodeToAnsi(text, static_cast<TCodePageNumber>(codePage));
}

} // namespace NkfTestText
