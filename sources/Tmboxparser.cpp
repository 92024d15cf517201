#include "sources/Tmboxparser.h"

#include "base/Exception.h"
#include "common/TfileutilsShell.h"
#include "common/Tbigfilereader.h"
#include "common/Ttempdirectory.h"
#include "base/Utf.h"
#include "mail/Tmail.h"
#include "platform/stream/Tfilestream.h"
#include "sources/FolderFiles.h"
#include "sources/JoinedFileStream.h"
#include "sources/archive/Tarchiver.h"
#include "system/RunCancel.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <span>
#include <string_view>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace {
constexpr std::string_view kEnvelope = "From ";
constexpr int kMaxBufferKilobytes = 10240;
constexpr TCodePageNumber kMailCodePage = 50220;
// a header block longer than this is not looked at further
constexpr std::size_t kMaxHeaderBytes = 1024 * 1024;
// no order mail comes near this; a longer one would take the memory of the whole run
constexpr std::int64_t kMaxMailBytes = 256 * 1024 * 1024;
// how much of the stream is read at once for the mails made ahead
constexpr std::int64_t kStretchBytes = 256 * 1024;

// Splits a stream at its envelope lines, block by block: a line (CR bytes not counted) that begins with
// "From " begins a new mail, whose bytes start after the line feed that ends that line and end just before
// the next envelope line or at the end of the stream. The first line is always taken as an envelope line.
// A mail found before the end must hold at least 2 bytes; the last one may hold none.
class TEnvelopeScanner
{
public:
    using TIsValid = std::function<bool(const std::vector<std::string>& lines)>;
    using TAdd = std::function<void(std::int64_t start, std::int64_t length)>;

    TEnvelopeScanner(TIsValid isValid, TAdd add)
        : m_isValid(std::move(isValid))
        , m_add(std::move(add))
    {
    }

    void Scan(std::string_view block)
    {
        std::size_t i = 0;
        while (i < block.size()) {
            if (!m_decided) {
                const char c = block[i];
                const std::int64_t position = m_position + static_cast<std::int64_t>(i++);
                if (c == '\n') {
                    EndLine(position);
                } else if (c != '\r') {
                    // every byte of a line that may still begin an envelope is kept
                    m_line.push_back(c);
                    if (c != kEnvelope[m_line.size() - 1]) {
                        m_decided = true;
                    } else if (m_line.size() == kEnvelope.size()) {
                        m_decided = true;
                        EnvelopeBegins();
                    }
                }
                continue;
            }
            const auto* lineFeed = static_cast<const char*>(std::memchr(block.data() + i, '\n', block.size() - i));
            const std::size_t end
                = lineFeed == nullptr ? block.size() : static_cast<std::size_t>(lineFeed - block.data());
            if (m_collecting)
                AppendWithoutCarriageReturns(block.substr(i, end - i));
            i = end;
            if (lineFeed != nullptr)
                EndLine(m_position + static_cast<std::int64_t>(i++));
        }
        m_position += static_cast<std::int64_t>(block.size());
    }

    // whether a line that begins with "From " was met: a file without one is no mbox file
    bool SawEnvelope() const { return m_sawEnvelope; }

    void Finish()
    {
        // a last header line without its line end still counts
        if (m_collecting && !m_line.empty())
            Collect();
        if (m_start != -1 && m_isValid(m_lines))
            m_add(m_start, m_position - m_start);
    }

private:
    void EndLine(std::int64_t lineFeed)
    {
        if (m_envelopePending) {
            m_envelopePending = false;
            m_start = lineFeed + 1;
        }
        if (m_collecting) {
            // the envelope line, then the header block up to its empty line
            if (m_lines.empty() || !m_line.empty())
                Collect();
            else
                m_collecting = false;
        }
        m_line.clear();
        m_decided = false;
        m_lineStart = lineFeed + 1;
    }

    // at the fifth byte of "From "; the open mail ends where the line begins
    void EnvelopeBegins()
    {
        m_sawEnvelope = true;
        m_envelopePending = true;
        const std::int64_t length = m_lineStart - m_start;
        if (m_start != -1 && length >= 2 && m_isValid(m_lines))
            m_add(m_start, length);
        // the open mail ends here whether it was taken or not, so that nothing after it joins it
        m_start = -1;
        m_lines.clear();
        m_collectedBytes = 0;
        m_collecting = true;
    }

    void AppendWithoutCarriageReturns(std::string_view bytes)
    {
        for (std::size_t cr = bytes.find('\r'); cr != std::string_view::npos; cr = bytes.find('\r')) {
            m_line.append(bytes.substr(0, cr));
            bytes.remove_prefix(cr + 1);
        }
        m_line.append(bytes);
    }

    void Collect()
    {
        m_collectedBytes += m_line.size();
        m_lines.push_back(m_line);
        if (m_collectedBytes > kMaxHeaderBytes)
            m_collecting = false;
    }

    TIsValid m_isValid;
    TAdd m_add;
    std::int64_t m_position = 0; // of the next block's first byte
    bool m_envelopePending = true;
    bool m_sawEnvelope = false;
    std::int64_t m_start = -1;
    std::int64_t m_lineStart = 0;
    bool m_collecting = true;
    bool m_decided = false; // whether the line is known to begin with "From " or not
    std::string m_line;
    std::vector<std::string> m_lines;
    std::size_t m_collectedBytes = 0;
};

// The lines of a mail's bytes: a line ends at CR LF, CR or LF; the line end at the very end, the one before
// the next envelope line, ends no further line.
std::vector<std::string_view> MailLines(std::string_view bytes)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back(bytes.substr(start));
            break;
        }
        lines.push_back(bytes.substr(start, end - start));
        start = end + (bytes.substr(end, 2) == "\r\n" ? 2 : 1);
    }
    return lines;
}

std::unique_ptr<TBasicMail> MailOfBytes(std::string_view bytes, const std::u16string& attachmentFolder)
{
    const std::vector<std::string_view> lines = MailLines(bytes);
    return std::make_unique<TMail>(std::span<const std::string_view>(lines), kMailCodePage, attachmentFolder);
}

int BufferKilobytes(std::int64_t size)
{
    return static_cast<int>(std::clamp<std::int64_t>((size + 1023) / 1024, 1, kMaxBufferKilobytes));
}

// A pipe or a device would block the run or never end.
std::unique_ptr<TFileStream> OpenMboxFile(const fs::path& path)
{
    std::error_code error;
    if (!fs::is_regular_file(path, error))
        throw EFOpenError(u"ファイル " + TFileUtils::FromPath(path) + u" を開けません");
    return std::make_unique<TFileStream>(path, TFileMode::fmOpenRead);
}

// The beginnings of the archive and compressed files that are met in place of an mbox file.
bool LooksPacked(std::string_view head)
{
    constexpr std::string_view kMagics[] = {
        "\x1f\x8b",
        "\x1f\x9d",
        "BZh",
        "\xfd"
        "7zXZ",
        "PK\x03\x04",
        "PK\x05\x06",
        "7z\xbc\xaf",
        "Rar!",
        "MSCF",
        "\x28\xb5\x2f\xfd",
    };
    for (const std::string_view magic : kMagics) {
        if (head.starts_with(magic))
            return true;
    }
    return (head.size() >= 7 && head.substr(2, 3) == "-lh") || (head.size() >= 262 && head.substr(257, 5) == "ustar");
}

std::u16string NotMboxMessage(const std::u16string& fileName, std::string_view head)
{
    std::u16string message = u"ファイル「" + fileName + u"」はmbox形式のファイルではありません。";
    if (LooksPacked(head))
        message
            += u"書庫や圧縮されたファイルとして読み込めるのは、拡張子が.lzh、.lha、.lzs、.zip、.jar、.cab、.tar、.tgz、"
               u".taz、.gzのLZH、ZIP、CAB、tar、gzip形式のファイルです。";
    return message;
}

std::string ReadHead(TFileStream& file)
{
    std::string head(262, '\0');
    head.resize(file.Read(head.data(), head.size()));
    file.Seek(0, TSeekOrigin::soBeginning);
    return head;
}

// The file as a part of the joined stream when it begins with "From "; raises when it cannot be read.
bool MboxPart(const std::u16string& fileName, TJoinedFileStream::TPart& part)
{
    const fs::path path = TFileUtils::ToPath(fileName);
    const std::unique_ptr<TFileStream> file = OpenMboxFile(path);
    const std::int64_t size = file->GetSize();
    char head[5] = {};
    if (size < static_cast<std::int64_t>(sizeof head) || file->Read(head, sizeof head) != sizeof head
        || std::string_view(head, sizeof head) != kEnvelope)
        return false;
    char last = '\0';
    file->Seek(size - 1, TSeekOrigin::soBeginning);
    file->ReadBuffer(&last, 1);
    part = {path, size, last != '\n'};
    return true;
}
} // namespace

TMBOXParser::TMBOXParser(std::u16string sourcePath, const IArchiverLibraries& libraries)
    : m_sourcePath(std::move(sourcePath))
    , m_libraries(libraries)
{
}

TMBOXParser::~TMBOXParser() = default;

int TMBOXParser::GetCount()
{
    if (m_failure)
        std::rethrow_exception(m_failure);
    if (!m_parsed) {
        m_parsed = true;
        try {
            const fs::path path = TFileUtils::ToPath(m_sourcePath);
            std::error_code error;
            if (!m_sourcePath.empty() && fs::is_directory(path, error))
                ParseFiles(m_sourcePath);
            else if (TArchiver::GetArchiveType(m_sourcePath) != TArchieveType::NONE)
                ParseArchive();
            else if (!m_sourcePath.empty() && fs::exists(path, error))
                ParseFile(path);
        } catch (...) {
            // every later call says the same, so that no caller takes the source for one without mails
            m_failure = std::current_exception();
            throw;
        }
    }
    return static_cast<int>(m_index.size());
}

std::unique_ptr<TBasicMail> TMBOXParser::CreateMail(int index, const std::u16string& attachmentFolder)
{
    return MailOfBytes(MailBytes(index), attachmentFolder);
}

// The mails are asked for in order while they are made ahead, one after another under the run's lock: the
// stream is read a stretch of mails at a time, and the maker of each mail keeps the stretch that holds its
// bytes and cuts them into lines on its own thread.
TBasicMailParser::TMailMaker TMBOXParser::PrepareMail(int index, const std::u16string& attachmentFolder)
{
    const TEntry* entry = MailEntry(index);
    if (entry == nullptr)
        return [attachmentFolder] { return MailOfBytes({}, attachmentFolder); };
    if (!m_stretch || entry->Start < m_stretchStart
        || entry->Start + entry->Length > m_stretchStart + static_cast<std::int64_t>(m_stretch->size()))
        ReadStretch(static_cast<std::size_t>(index));
    const std::string_view bytes
        = std::string_view(*m_stretch)
              .substr(static_cast<std::size_t>(entry->Start - m_stretchStart), static_cast<std::size_t>(entry->Length));
    return [stretch = m_stretch, bytes, attachmentFolder] { return MailOfBytes(bytes, attachmentFolder); };
}

void TMBOXParser::ReadStretch(std::size_t first)
{
    const std::int64_t start = m_index[first].Start;
    std::int64_t end = start + m_index[first].Length;
    for (std::size_t i = first + 1; i < m_index.size() && m_index[i].Start >= start; ++i) {
        const std::int64_t mailEnd = m_index[i].Start + m_index[i].Length;
        if (mailEnd - start > kStretchBytes)
            break;
        end = std::max(end, mailEnd);
    }
    m_stretch.reset();
    try {
        m_stretch = std::make_shared<const std::string>(m_reader->Read(start, static_cast<int>(end - start)));
    } catch (const EReadError&) {
        // the file has shrunk since it was indexed: the mail alone, or the error of its own bytes
        m_stretch = std::make_shared<const std::string>(m_reader->Read(start, static_cast<int>(m_index[first].Length)));
    }
    m_stretchStart = start;
}

std::u16string TMBOXParser::GetSourcePath() const
{
    return m_sourcePath;
}

std::vector<std::string> TMBOXParser::GetMail(int index)
{
    const std::string bytes = MailBytes(index);
    const std::vector<std::string_view> lines = MailLines(bytes);
    return {lines.begin(), lines.end()};
}

std::string TMBOXParser::MailBytes(int index)
{
    const TEntry* entry = MailEntry(index);
    return entry == nullptr ? std::string() : m_reader->Read(entry->Start, static_cast<int>(entry->Length));
}

const TMBOXParser::TEntry* TMBOXParser::MailEntry(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_index.size()))
        return nullptr;
    const TEntry& entry = m_index[static_cast<std::size_t>(index)];
    if (entry.Start < 0)
        throw Exception(m_failures[static_cast<std::size_t>(entry.Length)]);
    if (entry.Length > kMaxMailBytes)
        throw Exception(u"ファイル「" + m_sourcePath + u"」の" + Utf8ToUtf16(std::to_string(index + 1))
                        + u"通目のメールは大きすぎるため読み込めません。(" + Utf8ToUtf16(std::to_string(entry.Length))
                        + u"バイト)");
    return &entry;
}

void TMBOXParser::Parse(std::unique_ptr<TStream> stream)
{
    m_index.clear();
    m_stretch.reset();
    const int kilobytes = BufferKilobytes(stream->GetSize());
    m_reader = std::make_unique<TFileUtility::TBigFileReader>(std::move(stream), kilobytes);
    TEnvelopeScanner scanner([this](const std::vector<std::string>& lines) { return IsValidMail(lines); },
                             [this](std::int64_t start, std::int64_t length) { Add(start, length); });
    for (std::string_view block = m_reader->ReadBlock(); !block.empty(); block = m_reader->ReadBlock())
        scanner.Scan(block);
    scanner.Finish();
    m_sawEnvelope = scanner.SawEnvelope();
}

bool TMBOXParser::IsValidMail(const std::vector<std::string>&)
{
    return true;
}

void TMBOXParser::Add(std::int64_t start, std::int64_t length)
{
    if (m_index.size() >= static_cast<std::size_t>(INT_MAX))
        throw Exception(u"メールの数が多すぎるため、これ以上読み込めません。");
    m_index.push_back({start, length});
}

void TMBOXParser::ParseFile(const fs::path& path)
{
    std::unique_ptr<TFileStream> file = OpenMboxFile(path);
    const std::string head = ReadHead(*file);
    Parse(std::move(file));
    if (!m_sawEnvelope && !head.empty()) {
        m_index.clear();
        throw Exception(NotMboxMessage(m_sourcePath, head));
    }
}

std::size_t TMBOXParser::ParseFiles(const std::u16string& folder)
{
    std::vector<TJoinedFileStream::TPart> parts;
    std::vector<std::u16string> failures;
    for (const std::u16string& fileName : ListFolderFiles(folder, true)) {
        try {
            if (TJoinedFileStream::TPart part; MboxPart(fileName, part))
                parts.push_back(std::move(part));
        } catch (const Exception& e) {
            failures.push_back(e.Message());
        }
    }
    const std::size_t files = parts.size() + failures.size();
    Parse(std::make_unique<TJoinedFileStream>(std::move(parts)));
    for (std::u16string& failure : failures) {
        m_failures.push_back(std::move(failure));
        Add(-1, static_cast<std::int64_t>(m_failures.size() - 1));
    }
    return files;
}

void TMBOXParser::ParseArchive()
{
    // removed with everything in it on every path, when unpacking fails too
    std::shared_ptr<ITempDirectory> folder = TUtility::CreateTempDirectory(false);
    TArchiver archiver(0, m_libraries);
    if (!archiver.Melt(m_sourcePath, folder->GetPath())) {
        if (TRunCancelScope::IsCancelled())
            throw ERunCancelled(u"書庫ファイル「" + m_sourcePath + u"」の展開を中止しました。");
        throw Exception(archiver.GetMessage());
    }
    if (ParseFiles(folder->GetPath()) == 0)
        throw Exception(u"書庫ファイル「" + m_sourcePath + u"」にはmbox形式のファイルがありません。");
    m_unpacked = std::move(folder);
}
