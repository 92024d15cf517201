/*
 * Lists a folder once at construction and makes a mail out of one listed file at a time.
 * CreateMail finds the path by index, lets MailText build header lines and body from the file, and
 * hands the result to a TTextFileMail together with the path. MailText reads the file at that
 * moment, so a file changed after the listing gives its present text.
 */
#include "sources/Ttextfileparser.h"

#include "common/DateTime.h"
#include "base/Exception.h"
#include "common/TfileutilsShell.h"
#include "common/Tfileutility.h"
#include "common/Tmailutility.h"
#include "common/Tstringutility.h"
#include "base/Utf.h"
#include "sources/FolderFiles.h"
#include "sources/Ttextfilemail.h"

#include <sys/stat.h>

#include <utility>

namespace {
// far beyond the text of any order mail; a bigger file is something else and would take the memory of the run
constexpr std::int64_t kMaxTextFileBytes = 16 * 1024 * 1024;

// A file of exactly 16777216 bytes still passes. When stat fails nothing is raised here, and the
// load that follows in MailText meets the missing file itself.
void CheckSize(const std::u16string& fileName)
{
    struct stat info
    {
    };
    if (::stat(TFileUtils::ToPath(fileName).c_str(), &info) == 0 && info.st_size > kMaxTextFileBytes)
        throw Exception(u"ファイル「" + fileName + u"」は大きすぎるため、メールのテキストとして読み込みません。("
                        + Utf8ToUtf16(std::to_string(info.st_size)) + u"バイト)");
}

TDateTime LastWriteTime(const std::u16string& fileName)
{
    struct stat info
    {
    };
    if (::stat(TFileUtils::ToPath(fileName).c_str(), &info) != 0)
        return 0;
    return UnixToLocalDateTime(static_cast<std::int64_t>(info.st_mtime));
}

std::u16string SubjectOf(const std::u16string& fileName)
{
    std::u16string name = TFileUtils::FromPath(TFileUtils::ToPath(fileName).filename());
    // A line break inside a name would end the Subject line and start another header: "a\nb.txt"
    // becomes "a b.txt".
    for (char16_t& c : name) {
        if (c < u' ' || c == u'\x7f')
            c = u' ';
    }
    return name;
}
} // namespace

// The listing reads folder before it is moved from, because m_fileNames is declared ahead of
// m_sourcePath; swapping the two members would list a moved-from string.
TTextFileParser::TTextFileParser(std::u16string folder)
    : m_fileNames(ListFolderFiles(folder, false))
    , m_sourcePath(std::move(folder))
{
}

int TTextFileParser::GetCount()
{
    return static_cast<int>(m_fileNames.size());
}

std::unique_ptr<TBasicMail> TTextFileParser::CreateMail(int index, const std::u16string&)
{
    if (index < 0 || index >= static_cast<int>(m_fileNames.size()))
        throw EListError(u"リストのインデックスが範囲を超えています (" + Utf8ToUtf16(std::to_string(index)) + u")");
    const std::u16string& fileName = m_fileNames[static_cast<std::size_t>(index)];
    auto mail = std::make_unique<TTextFileMail>(MailText(fileName));
    mail->SetFileName(fileName);
    return mail;
}

std::u16string TTextFileParser::GetSourcePath() const
{
    return m_sourcePath;
}

std::vector<std::string> TTextFileParser::GetMail(int)
{
    throw Exception(u"TTextFileParser::GetMail is not used.");
}

std::u16string TTextFileParser::MailText(const std::u16string& fileName)
{
    CheckSize(fileName);
    const std::u16string text = TStringUtility::ToUnicode(TFileUtility::LoadFromFile(fileName));
    return u"Subject:" + SubjectOf(fileName) + u"\r\nDate:" + TMailUtility::DateToStr(LastWriteTime(fileName))
        + u"\r\n\r\n" + text;
}
