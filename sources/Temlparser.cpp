/*
 * Turns positions in a fixed folder listing into parsed mails or raw lines. FileName checks the
 * position and gives the path; ReadMail opens and parses that file, at once for CreateMail or
 * later through the maker that PrepareMail returns.
 */
#include "sources/Temlparser.h"

#include "base/Exception.h"
#include "common/LineReader.h"
#include "common/TfileutilsShell.h"
#include "common/Tfileutility.h"
#include "base/Utf.h"
#include "mail/MailText.h"
#include "mail/Temlmail.h"

#include <string>
#include <utility>

namespace {
constexpr int kReadBufferKilobytes = 10;
// a mail with large attachments does not keep its storage for the next
constexpr std::size_t kKeptReadBytes = 1024 * 1024;

bool HasEmlExtension(std::u16string_view name)
{
    constexpr std::u16string_view extension = u".EML";
    // The length test has to come first: for a shorter name the subtraction would wrap around and
    // substr would throw.
    return name.size() >= extension.size()
        && TMailText::AnsiUpperCase(name.substr(name.size() - extension.size())) == extension;
}
} // namespace

// m_files is declared before m_sourcePath, so it is built from folder before the move takes the
// string away.
TEMLParser::TEMLParser(std::u16string folder)
    : m_files(folder, false, HasEmlExtension)
    , m_sourcePath(std::move(folder))
{
}

int TEMLParser::GetCount()
{
    return static_cast<int>(m_files.Count());
}

std::unique_ptr<TBasicMail> TEMLParser::CreateMail(int index, const std::u16string& attachmentFolder)
{
    return ReadMail(FileName(index), attachmentFolder);
}

TBasicMailParser::TMailMaker TEMLParser::PrepareMail(int index, const std::u16string& attachmentFolder)
{
    // The path is looked up here, so a bad index raises in the caller and not in the maker. The
    // maker holds copies and calls a static method, so it does not depend on this parser.
    return [fileName = FileName(index), attachmentFolder] { return ReadMail(fileName, attachmentFolder); };
}

std::unique_ptr<TBasicMail> TEMLParser::ReadMail(const std::u16string& fileName, const std::u16string& attachmentFolder)
{
    // the mail keeps nothing of the bytes, so each thread reads into the same storage again and again
    thread_local TLineReader reader;
    auto mail = std::make_unique<TEMLMail>(reader.Read(TFileUtils::ToPath(fileName)), attachmentFolder);
    mail->SetFileName(fileName);
    reader.Trim(kKeptReadBytes);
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

std::u16string TEMLParser::FileName(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_files.Count()))
        throw EListError(u"リストのインデックスが範囲を超えています (" + Utf8ToUtf16(std::to_string(index)) + u")");
    return m_files.Path(static_cast<std::size_t>(index));
}
