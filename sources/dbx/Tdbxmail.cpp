/*
 * Builds the mail from its lines, then adds the recorded times; try_emplace leaves a header that
 * is there already untouched.
 */
#include "sources/dbx/Tdbxmail.h"

#include "base/Utf.h"

#include <utility>

TDBXMail::TDBXMail(std::span<const std::string> lines, const TDbxPseudoHeaders& pseudoHeaders, TCodePageNumber codePage,
                   std::u16string attachmentFolder)
    : TMail(lines, codePage, std::move(attachmentFolder))
{
    for (const auto& [name, value] : pseudoHeaders)
        m_headers.try_emplace(Latin1ToUtf16(name), std::vector<std::u16string>{Latin1ToUtf16(value)});
}
