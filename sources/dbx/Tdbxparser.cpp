/*
 * Turns a DBX file into mails in two stages. GetCount opens the file, wraps it in the bounded
 * reader and reads header and tree; ReadMessage then goes from a tree value to the message-info
 * record, from there to the text blocks, and splits the text into lines. CreateMail, PrepareMail
 * and GetMail all rest on ReadMessage, so a successful GetCount has to come first.
 */
#include "sources/dbx/Tdbxparser.h"

#include "base/Exception.h"
#include "common/TfileutilsShell.h"
#include "common/Tstringutility.h"
#include "platform/codepage/CodePageNumber.h"
#include "platform/stream/Tfilestream.h"
#include "base/Utf.h"
#include "sources/dbx/DbxBoundedFile.h"
#include "sources/dbx/DbxFileTime.h"
#include "sources/dbx/Dbxexception.h"
#include "sources/dbx/Dbxfileheader.h"
#include "sources/dbx/Dbxmessage.h"
#include "sources/dbx/Dbxmessageinfo.h"
#include "sources/dbx/Dbxtree.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

using namespace TOeDbx;

namespace {
constexpr TCodePageNumber kCodePage = 50220;

// A file that cannot be opened and one whose lock is refused end in the same message; in the
// second case the stream is destroyed on leaving the try block.
std::unique_ptr<TStream> OpenLocked(const std::u16string& path)
{
    try {
        auto file = std::make_unique<TFileStream>(TFileUtils::ToPath(path), TFileMode::fmOpenRead);
        if (file->TryLockExclusive())
            return file;
    } catch (const EFOpenError&) {
    }
    throw DbxException(u"ファイルのオープンに失敗しました。\n" + path
                       + u"\n他のプログラムが使用している可能性があります。\n"
                         u"Outlook ExpressまたはDBXファイルを使用するプログラムを起動している場合は終了してください。");
}

// A time field shorter than a file time is damaged and gives no header.
void AddTime(const DbxMessageInfo& info, int field, const std::string& name, TDbxPseudoHeaders& pseudoHeaders)
{
    const std::optional<std::string_view> value = info.GetValue(field);
    if (const std::optional<std::uint64_t> fileTime = value ? FileTimeAt(*value) : std::nullopt)
        pseudoHeaders.try_emplace(name, FileTimeToText(*fileTime));
}

// The reader's own text, with the file and the mail that could not be read.
DbxException WithPlace(const std::u16string& mail, const DbxException& e)
{
    return DbxException(mail + u"を読めません。(" + e.Message() + u")");
}
} // namespace

TDBXParser::TDBXParser(std::u16string path)
    : m_sourcePath(std::move(path))
{
}

// Since m_file is set here, GetCount skips OpenLocked and takes no lock of its own.
TDBXParser::TDBXParser(std::u16string path, std::unique_ptr<TStream> file)
    : m_sourcePath(std::move(path))
    , m_file(std::move(file))
{
}

// Defined here because the unique_ptr members need the complete types, which the header only
// declares.
TDBXParser::~TDBXParser() = default;

int TDBXParser::GetCount()
{
    // The header doubles as the mark that everything was read. It is stored last, so after a
    // failure it is still null and the next call reads again, with the stream and bounded reader
    // it already has.
    if (m_header)
        return m_messageCount;
    if (!m_file)
        m_file = OpenLocked(m_sourcePath);
    if (!m_bounded)
        m_bounded = std::make_unique<TDbxBoundedFile>(*m_file);
    const auto size = static_cast<std::uint64_t>(m_bounded->GetSize());
    const std::u16string notDbx = u"ファイル「" + m_sourcePath + u"」はDBXファイルではありません。";
    if (size < DbxFileHeader::kSize)
        throw DbxException(notDbx);
    auto header = std::make_unique<DbxFileHeader>(*m_bounded);
    // A folder without messages gets no tree: the count stays 0 and ReadMessage refuses any index.
    if (header->GetTreeRootOffset() != 0 && header->GetMessageCount() != 0) {
        // DbxTree makes the same check, but would report "Error allocating memory !"; here the
        // user learns that the file is no DBX file.
        if (!DbxTree::FitsInto(size, header->GetMessageCount()))
            throw DbxException(notDbx);
        m_tree = std::make_unique<DbxTree>(*m_bounded, header->GetTreeRootOffset(), header->GetMessageCount());
        m_messageCount = m_tree->GetCount();
    }
    m_header = std::move(header);
    return m_messageCount;
}

std::unique_ptr<TBasicMail> TDBXParser::CreateMail(int index, const std::u16string& attachmentFolder)
{
    TDbxPseudoHeaders pseudoHeaders;
    const std::vector<std::string> lines = ReadMessage(index, pseudoHeaders);
    return std::make_unique<TDBXMail>(lines, pseudoHeaders, kCodePage, attachmentFolder);
}

TBasicMailParser::TMailMaker TDBXParser::PrepareMail(int index, const std::u16string& attachmentFolder)
{
    TDbxPseudoHeaders pseudoHeaders;
    std::vector<std::string> lines = ReadMessage(index, pseudoHeaders);
    // The maker owns its lines, headers and folder name and does not capture the parser, so
    // running it touches neither the parser nor the file.
    return [lines = std::move(lines), pseudoHeaders = std::move(pseudoHeaders), attachmentFolder] {
        return std::make_unique<TDBXMail>(lines, pseudoHeaders, kCodePage, attachmentFolder);
    };
}

std::u16string TDBXParser::GetSourcePath() const
{
    return m_sourcePath;
}

std::vector<std::string> TDBXParser::GetMail(int index)
{
    TDbxPseudoHeaders pseudoHeaders;
    return ReadMessage(index, pseudoHeaders);
}

std::vector<std::string> TDBXParser::ReadMessage(int index, TDbxPseudoHeaders& pseudoHeaders)
{
    if (!m_tree)
        throw DbxException("Wrong index !");
    // Outside the try block, so a wrong index is raised as it is, without the text about an
    // unreadable mail.
    const std::uint32_t offset = m_tree->GetValue(index);
    try {
        const DbxMessageInfo info(*m_bounded, offset);
        if (!info.GetValue(DbxMessageInfo::kMessageAddress))
            return {};
        const DbxMessage message(*m_bounded, info.GetValueAsInteger(DbxMessageInfo::kMessageAddress));
        // The times are added only after the text was read, so a damaged chain leaves the map
        // unchanged.
        AddTime(info, DbxMessageInfo::kSentTime, "X-OE-SEND:", pseudoHeaders);
        AddTime(info, DbxMessageInfo::kReceivedTime, "X-OE-RECEIVED:", pseudoHeaders);
        const std::string_view text = message.GetText();
        // The text ends at its first zero byte; if there is none, find returns npos and substr
        // keeps everything.
        return TStringUtility::SplitLines(text.substr(0, text.find('\0')));
    } catch (const DbxException& e) {
        // The message counts from 1 for the user: index 0 is reported as mail 1.
        throw WithPlace(
            u"DBXファイル「" + m_sourcePath + u"」の" + Utf8ToUtf16(std::to_string(index + 1)) + u"通目のメール", e);
    }
}
