#include "sources/Temlparser.h"

#include "common/Exception.h"
#include "common/TfileutilsShell.h"
#include "common/Tfileutility.h"
#include "common/Utf.h"
#include "mail/MailText.h"
#include "mail/Temlmail.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <string>
#include <utility>

namespace fs = std::filesystem;

namespace {
constexpr char16_t kDelimiter = u'/';
constexpr int kReadBufferKilobytes = 10;

bool HasEmlExtension(std::u16string_view name)
{
    constexpr std::u16string_view extension = u".EML";
    return name.size() >= extension.size()
        && TMailText::AnsiUpperCase(name.substr(name.size() - extension.size())) == extension;
}

std::vector<std::u16string> ListEmlFiles(const std::u16string& folder)
{
    std::vector<std::pair<std::u16string, std::u16string>> names; // (upper-cased, as it is)
    std::error_code error;
    fs::directory_iterator it(TFileUtils::ToPath(folder), error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        std::u16string name = TFileUtils::FromPath(it->path().filename());
        if (!HasEmlExtension(name))
            continue;
        // only plain files, links to them included: a folder, a pipe or a device is no mail
        std::error_code statusError;
        if (!it->is_regular_file(statusError))
            continue;
        std::u16string upper = TMailText::AnsiUpperCase(name);
        names.emplace_back(std::move(upper), std::move(name));
    }
    // by the upper-cased UTF-16 units, then by the exact name, so that names that differ only in case
    // still come in a fixed order
    std::sort(names.begin(), names.end());
    std::vector<std::u16string> paths;
    paths.reserve(names.size());
    for (const auto& entry : names)
        paths.push_back(folder + entry.second);
    return paths;
}
} // namespace

TEMLParser::TEMLParser(std::u16string folder)
    : m_sourcePath(std::move(folder))
{
    // an empty path would otherwise name the root folder
    if (m_sourcePath.empty())
        return;
    std::u16string listed = m_sourcePath;
    if (listed.back() != kDelimiter)
        listed += kDelimiter;
    m_fileNames = ListEmlFiles(listed);
}

int TEMLParser::GetCount()
{
    return static_cast<int>(m_fileNames.size());
}

std::unique_ptr<TBasicMail> TEMLParser::CreateMail(int index, const std::u16string& attachmentFolder)
{
    const std::vector<std::string> lines = GetMail(index);
    auto mail = std::make_unique<TEMLMail>(lines, attachmentFolder);
    mail->SetFileName(FileName(index));
    return mail;
}

std::u16string TEMLParser::GetSourcePath() const
{
    return m_sourcePath;
}

std::vector<std::string> TEMLParser::GetMail(int index)
{
    std::vector<std::string> lines;
    TFileUtility::ReadLines(TFileUtils::ToPath(FileName(index)), lines, kReadBufferKilobytes);
    return lines;
}

const std::u16string& TEMLParser::FileName(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_fileNames.size()))
        throw EListError(u"リストのインデックスが範囲を超えています (" + Utf8ToUtf16(std::to_string(index)) + u")");
    return m_fileNames[static_cast<std::size_t>(index)];
}
