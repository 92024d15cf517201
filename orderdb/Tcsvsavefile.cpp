/*
 * Converts rows to the file's code page, gathers the bytes in m_pending and passes them in large
 * pieces to a staged copy that replaces the target on Commit. Open comes first: it takes the lock,
 * then starts an empty copy or one holding the old content. The write methods, Flush and Commit
 * need m_staged and return false without it. A failed write ends in Drop, which discards the copy,
 * the lock and the gathered bytes, so later calls fail too until the next Open.
 */
#include "orderdb/Tcsvsavefile.h"

#include "base/Exception.h"
#include "common/TfileutilsShell.h"
#include "common/TutilityConversion.h"
#include "common/Tcodepage.h"
#include "base/Utf.h"
#include "platform/codepage/CodePageConverter.h"
#include "system/FileDescriptor.h"
#include "system/FileLock.h"
#include "system/FileSystem.h"
#include "system/StagedFile.h"
#include "system/SystemError.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {
constexpr TCodePageNumber kUtf8 = 65001;
// A threshold, not a limit: a piece is written once the gathered bytes reach 262144, so it can be
// longer by part of the last row.
constexpr std::size_t kPieceBytes = 256 * 1024;
} // namespace

TCsvSaveFile::TCsvSaveFile(std::u16string fileName, std::u16string linefeedCode, TCodePageNumber codePage,
                           TCsvUtility::TCellQuotation cellQuotation)
    : m_fileName(std::move(fileName))
    , m_linefeedCode(std::move(linefeedCode))
    , m_codePage(codePage)
    , m_cellQuotation(cellQuotation)
{
}

// Defined here because the header only declares TFileLock and TStagedFile, and unique_ptr needs
// the whole types to delete them. Members go in reverse order of declaration, so m_staged goes
// while m_lock is still held; keep that order.
TCsvSaveFile::~TCsvSaveFile() = default;

bool TCsvSaveFile::Open(bool isNew)
{
    // Rows still staged by an earlier Open are committed, not lost, and the lock is released
    // before it is taken anew.
    Close();
    m_isNewFile = true;
    m_lastError = 0;
    m_inUse = false;
    if (!Lock())
        return false;
    if (isNew)
        return Create();
    std::error_code error;
    const bool exists = std::filesystem::exists(m_target, error);
    if (error) {
        m_lastError = error.value();
        return false; // what cannot be looked at is not replaced
    }
    return exists ? OpenAtEnd() : Create();
}

// The lock is a file beside the one written, the same for every name that links to it.
bool TCsvSaveFile::Lock()
{
    // A lock still held implies that m_target is already resolved.
    if (m_lock)
        return true;
    int refused = 0;
    std::filesystem::path target = TFileSystem::FollowLinks(TFileUtils::ToPath(m_fileName), refused);
    if (refused != 0) {
        m_lastError = refused;
        return false;
    }
    m_lock = TFileLock::TryLock(LockPath(target), true);
    if (!m_lock && (errno == ENOLCK || errno == EOPNOTSUPP || errno == EINVAL)) {
        // a file system that knows no locks: the file is written unguarded, as it always was there
        ::unlink(LockPath(target).c_str());
        m_target = std::move(target);
        return true;
    }
    if (!m_lock) {
        // A file held by another writer is told by InUse alone; LastError stays 0 for it.
        m_inUse = errno == EWOULDBLOCK;
        m_lastError = m_inUse ? 0 : errno;
        return false;
    }
    m_lock->RemoveWhenReleased();
    m_target = std::move(target);
    // Done only under the lock, when no other writer that takes it can have a copy of this target
    // in progress. The unguarded branch above returns without this step.
    TStagedFile::RemoveStaleCopies(m_target);
    return true;
}

std::filesystem::path TCsvSaveFile::LockPath(const std::filesystem::path& target)
{
    // The leading dot and ".lock" take 6 bytes. With a NAME_MAX of 255, a name of 255 bytes is cut
    // to 249 so that the lock's name still fits; names in one folder that agree in their first 249
    // bytes share a lock.
    constexpr std::size_t kDecoration = 6;
    std::string name = target.filename().native();
    if (name.size() > NAME_MAX - kDecoration)
        name.resize(NAME_MAX - kDecoration);
    return target.parent_path() / ("." + name + ".lock");
}

bool TCsvSaveFile::Create()
{
    try {
        // an unknown code page fails here, before anything is made
        const std::string preamble = TCodePage::GetPreamble(m_codePage);
        m_staged = std::make_unique<TStagedFile>(m_target);
        if (WriteBytes(preamble))
            return true;
    } catch (const ESystemError& e) {
        m_lastError = e.Error();
    } catch (const std::exception&) {
    }
    // Reached after an exception and also after WriteBytes has already dropped everything, which a
    // second Drop does not mind. An exception other than ESystemError leaves m_lastError at 0.
    Drop();
    return false;
}

bool TCsvSaveFile::OpenAtEnd()
{
    try {
        const std::string preamble = TCodePage::GetPreamble(m_codePage);
        // The line ends are encoded first because the end of the file is compared as bytes, and a
        // line feed may take more than one, as in UTF-16.
        const std::string lineFeed = TUtility::UnicodeToAnsi(u"\n", m_codePage);
        const std::string carriageReturn = TUtility::UnicodeToAnsi(u"\r", m_codePage);
        if (lineFeed.empty() || carriageReturn.empty())
            return false;
        const std::filesystem::path& path = m_target;
        const TFileDescriptor old = TFileDescriptor::Open(path, O_RDONLY);
        struct stat info
        {
        };
        if (!old.IsOpen() || ::fstat(old.Get(), &info) != 0) {
            m_lastError = errno;
            return false;
        }
        const auto size = static_cast<std::int64_t>(info.st_size);
        // Reads the last count bytes, or the whole file when it is shorter: size 5 and count 2
        // read from offset 3. A failed read gives an empty text, which equals none of the marks it
        // is compared with.
        const auto tail = [&](std::size_t count) {
            std::string bytes(static_cast<std::size_t>(std::min<std::int64_t>(size, count)), '\0');
            const ssize_t read = ::pread(old.Get(), bytes.data(), bytes.size(), size - std::int64_t(bytes.size()));
            bytes.resize(read < 0 ? 0 : static_cast<std::size_t>(read));
            return bytes;
        };
        m_staged = std::make_unique<TStagedFile>(path);
        m_staged->CopyFrom(path);
        // a file holding no more than the byte-order mark has no row yet
        if (size == 0
            || (!preamble.empty() && size == static_cast<std::int64_t>(preamble.size())
                && tail(preamble.size()) == preamble))
            return true;
        m_isNewFile = false;
        // the rows written now must not run on in the last line of the file
        if (tail(lineFeed.size()) == lineFeed)
            return true;
        // A file ending in "a" gets CR LF; one ending in a lone CR gets just the LF that completes
        // the pair.
        if (WriteBytes(tail(carriageReturn.size()) == carriageReturn ? lineFeed : carriageReturn + lineFeed))
            return true;
    } catch (const ESystemError& e) {
        m_lastError = e.Error();
    } catch (const std::exception&) {
    }
    Drop();
    return false;
}

bool TCsvSaveFile::Write(const TStringDynArray& cells)
{
    return Write(std::span<const std::u16string>(cells));
}

bool TCsvSaveFile::Write(std::span<const std::u16string> cells)
{
    if (!m_staged)
        return false;
    try {
        // m_row is a member so that its memory serves row after row; it must be emptied each time.
        m_row.clear();
        TCsvUtility::AppendRowText(m_row, cells, m_linefeedCode, m_cellQuotation);
        m_row += u"\r\n";
        return WriteText(m_row);
    } catch (const std::exception&) {
        Drop();
        return false;
    }
}

bool TCsvSaveFile::WriteUtf8(std::string_view rows)
{
    if (!m_staged)
        return false;
    try {
        if (!EncodeUtf8(rows, m_pending)) {
            Drop();
            return false;
        }
        return m_pending.size() < kPieceBytes || WritePending();
    } catch (const std::exception&) {
        Drop();
        return false;
    }
}

// Reads no member but m_codePage, which is set once in the constructor, so it can run beside the
// writing thread.
bool TCsvSaveFile::EncodeUtf8(std::string_view rows, std::string& bytes) const
{
    // the ANSI code page has no mapping fix, so the text goes straight to its bytes
    if (m_codePage == 0 && TCodePageConverter::AppendUTF8ToAnsi(bytes, rows, cpAnsi))
        return true;
    if (m_codePage == kUtf8) {
        bytes += rows;
        return true;
    }
    const std::u16string text = Utf8ToUtf16(rows);
    // bytes may already hold earlier rows, so success shows in its growth and not in its being
    // non-empty.
    const std::size_t before = bytes.size();
    TUtility::AppendAnsi(bytes, text, m_codePage);
    // an empty result for a text means a code page that cannot be written
    return bytes.size() != before || text.empty();
}

bool TCsvSaveFile::WriteEncoded(std::string_view bytes)
{
    if (!m_staged)
        return false;
    try {
        // A block that would reach the threshold is written directly, without a copy into
        // m_pending. With 200000 bytes gathered and 100000 new ones, the gathered bytes must go
        // first to keep the rows in order.
        if (m_pending.size() + bytes.size() < kPieceBytes) {
            m_pending += bytes;
            return true;
        }
        return WritePending() && WriteBytes(bytes);
    } catch (const std::exception&) {
        Drop();
        return false;
    }
}

bool TCsvSaveFile::Write(const std::vector<TStringDynArray>& rows, bool firstLineIsRowName, bool writeRowName)
{
    // When the first row holds the column names and the file already has rows, writing starts at
    // index 1. An empty rows writes nothing and succeeds.
    const std::size_t first = WriteFirstLine(m_isNewFile, firstLineIsRowName, writeRowName) ? 0 : 1;
    for (std::size_t i = first; i < rows.size(); ++i) {
        if (!Write(rows[i]))
            return false;
    }
    return true;
}

bool TCsvSaveFile::WriteFirstLine(bool fileIsNew, bool firstLineIsRowName, bool writeRowName)
{
    return !firstLineIsRowName || (fileIsNew && writeRowName);
}

bool TCsvSaveFile::Flush()
{
    if (!m_staged || !WritePending())
        return false;
    try {
        m_staged->Flush();
        return true;
    } catch (const ESystemError& e) {
        m_lastError = e.Error();
    }
    Drop();
    return false;
}

bool TCsvSaveFile::Commit()
{
    // After a Flush nothing is pending, so WritePending returns at once and the flushed copy is
    // not written to again.
    if (!m_staged || !WritePending())
        return false;
    try {
        m_staged->Commit();
        m_staged.reset();
        // Released only after the copy is in place, so the next writer to get the lock starts from
        // the new content. After TakeLock this does nothing.
        m_lock.reset();
        return true;
    } catch (const ESystemError& e) {
        m_lastError = e.Error();
    }
    Drop();
    return false;
}

void TCsvSaveFile::Close()
{
    if (m_staged)
        Commit();
}

// m_lastError is left alone, so the reason can still be asked for. Calling it again does no harm.
void TCsvSaveFile::Drop()
{
    m_staged.reset();
    m_lock.reset();
    m_pending.clear();
}

void TCsvSaveFile::KeepStaged()
{
    if (m_staged)
        m_staged->Keep();
}

// Must be called before Commit, which releases a lock still held here.
std::unique_ptr<TFileLock> TCsvSaveFile::TakeLock()
{
    return std::move(m_lock);
}

bool TCsvSaveFile::Backup()
{
    const std::filesystem::path file = TFileUtils::ToPath(m_fileName);
    std::error_code error;
    // A missing file sets no error and counts as success; a failed look-up returns false.
    if (!std::filesystem::exists(file, error))
        return !error;
    std::filesystem::path backup = file;
    // The extension is replaced, not added: orders.csv and orders.txt in one folder share
    // orders.bak.
    backup.replace_extension(".bak");
    std::filesystem::remove(backup, error);
    if (error)
        return false;
    return std::filesystem::copy_file(file, backup, std::filesystem::copy_options::overwrite_existing, error);
}

// The rows gather in memory and go to the file in large pieces.
bool TCsvSaveFile::WriteText(std::u16string_view text)
{
    const std::size_t before = m_pending.size();
    TUtility::AppendAnsi(m_pending, text, m_codePage);
    // an empty result for a text means a code page that cannot be written
    if (m_pending.size() == before && !text.empty()) {
        Drop();
        return false;
    }
    return m_pending.size() < kPieceBytes || WritePending();
}

bool TCsvSaveFile::WritePending()
{
    if (m_pending.empty())
        return true;
    const bool written = WriteBytes(m_pending);
    // Cleared after a failure as well, where Drop has already emptied it.
    m_pending.clear();
    return written;
}

// A failed write drops the content: a file with a row cut short must never take the file's place.
bool TCsvSaveFile::WriteBytes(std::string_view bytes)
{
    try {
        // m_staged must be set: the callers have tested it or just made it.
        m_staged->Write(bytes);
        return true;
    } catch (const ESystemError& e) {
        m_lastError = e.Error();
    }
    Drop();
    return false;
}

std::filesystem::path TCsvSaveFile::StagedPath() const
{
    return m_staged ? m_staged->StagedPath() : std::filesystem::path();
}
