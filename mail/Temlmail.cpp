/*
 * Drops one trailing empty line and hands the rest to TMail, which parses it at once; beyond that
 * it just keeps the file's path.
 */
#include "mail/Temlmail.h"

namespace {
constexpr TCodePageNumber kEmlCodePage = 50220;

template <typename TLine> std::span<const TLine> WithoutLastEmptyLine(std::span<const TLine> lines)
{
    // Two empty lines at the end become one, so a blank line closing the body survives.
    if (!lines.empty() && lines.back().empty())
        return lines.first(lines.size() - 1);
    return lines;
}
} // namespace

TEMLMail::TEMLMail(std::span<const std::string> lines, std::u16string attachmentFolder)
    : TMail(WithoutLastEmptyLine(lines), kEmlCodePage, std::move(attachmentFolder))
{
}

TEMLMail::TEMLMail(std::span<const std::string_view> lines, std::u16string attachmentFolder)
    : TMail(WithoutLastEmptyLine(lines), kEmlCodePage, std::move(attachmentFolder))
{
}

std::u16string TEMLMail::GetFileName() const
{
    return m_fileName;
}

void TEMLMail::SetFileName(std::u16string path)
{
    m_fileName = std::move(path);
}
