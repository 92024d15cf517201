/*
 * Unpacks an LHA, ZIP, CAB or tar archive, or a lone compressed file, into a folder by way of
 * libarchive. Both ExtractArchive forms set a UTF-8 locale, make a reader for the family, open it
 * on a file or on memory and pass it to Run, which checks the opening and starts a TExtraction.
 * That object walks the entries in archive order, turns names into steps below the folder, and
 * counts entries and bytes against the limits that ArchiveLimitsFor can derive. Archive errors
 * leave as EArchiveError and a cancelled run as ERunCancelled; files written before that stay.
 */
#include "platform/archive/ArchiveExtraction.h"

#include "base/Utf.h"
#include "system/FileDescriptor.h"
#include "system/FileIo.h"
#include "system/RunCancel.h"
#include "system/SystemError.h"

#include <archive.h>
#include <archive_entry.h>
#include <cerrno>
#include <clocale>
#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
struct TReadCloser
{
    void operator()(archive* reader) const noexcept { archive_read_free(reader); }
};
using TReader = std::unique_ptr<archive, TReadCloser>;

std::u16string Decimal(std::uint64_t value)
{
    return Utf8ToUtf16(std::to_string(value));
}

// The library gives member names in the thread's locale; in a UTF-8 one every name it can read comes out,
// also where the program runs under the C locale.
class TUtf8Names
{
public:
    // Changes the locale of the calling thread only. If the locale cannot be made, the thread
    // keeps its own and the destructor has nothing to undo.
    TUtf8Names()
        : m_locale(::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr)))
        , m_previous(m_locale == nullptr ? nullptr : ::uselocale(m_locale))
    {
    }
    // The previous locale is put back first, because a locale still in use by the thread must not
    // be freed.
    ~TUtf8Names()
    {
        if (m_locale == nullptr)
            return;
        ::uselocale(m_previous);
        ::freelocale(m_locale);
    }
    // A copy would restore and free the same locale a second time.
    TUtf8Names(const TUtf8Names&) = delete;
    TUtf8Names& operator=(const TUtf8Names&) = delete;

private:
    // Must stay declared before m_previous: members are initialized in this order, and m_previous
    // is made from m_locale.
    locale_t m_locale;
    locale_t m_previous;
};

// Enables only the formats of the given family, so an archive of another kind is not recognized
// even if the library could read it.
TReader NewReader(TArchiveFamily family)
{
    TReader reader(archive_read_new());
    if (!reader)
        throw std::bad_alloc();
    archive* a = reader.get();
    switch (family) {
    case TArchiveFamily::afLha:
        archive_read_support_format_lha(a);
        // the names as the Windows archivers write them
        archive_read_set_format_option(a, "lha", "hdrcharset", "CP932");
        break;
    case TArchiveFamily::afZip:
        archive_read_support_format_zip(a);
        break;
    case TArchiveFamily::afCab:
        archive_read_support_format_cab(a);
        break;
    case TArchiveFamily::afTar:
        // only filters built into the library: none of them starts an outside program
        archive_read_support_format_tar(a);
        // Lets a compressed file with no tar inside come through as a single entry;
        // IsUncompressedRaw sorts out input that was not compressed at all.
        archive_read_support_format_raw(a);
        archive_read_support_filter_gzip(a);
        archive_read_support_filter_bzip2(a);
        archive_read_support_filter_compress(a);
        archive_read_support_filter_xz(a);
        break;
    }
    return reader;
}

// The raw format takes any input; it stands for a lone compressed file only when a filter was found.
bool IsUncompressedRaw(archive* a)
{
    // The filter count includes the library's own pass-through stage, so a plain file gives 1 and
    // a gzip file 2. Format and filters are settled only once the first header is read, so call
    // this after archive_read_next_header.
    return archive_format(a) == ARCHIVE_FORMAT_RAW && archive_filter_count(a) <= 1;
}

// Serves one pass over one archive. The reader is only borrowed and must stay open until Run
// returns.
class TExtraction
{
public:
    TExtraction(archive* reader, std::u16string archiveName, std::string rawMemberName, const fs::path& folder,
                const TArchiveLimits& limits)
        : m_reader(reader)
        , m_archiveName(std::move(archiveName))
        , m_rawMemberName(std::move(rawMemberName))
        , m_folder(folder)
        , m_limits(limits)
    {
    }

    // Returns the number of files written; folders count towards the entry limit but not towards
    // the result.
    std::uint64_t Run()
    {
        std::uint64_t files = 0;
        for (std::uint64_t entries = 0;; ++entries) {
            archive_entry* entry = nullptr;
            const int result = archive_read_next_header(m_reader, &entry);
            if (result == ARCHIVE_EOF)
                break;
            StopWhenCancelled();
            // Failure codes lie below ARCHIVE_WARN, so an entry whose header only raised a warning
            // is still unpacked.
            if (result < ARCHIVE_WARN)
                Fail(u"書庫ファイル「" + m_archiveName + u"」を読めません。壊れているか、対応していない形式です。"
                     + LibraryText());
            // The raw format yields a single entry, so looking at the first one is enough.
            if (entries == 0 && IsUncompressedRaw(m_reader))
                Fail(u"書庫ファイル「" + m_archiveName + u"」は対応している形式の書庫ではありません。");
            // The entry number starts at 0: with a limit of 3, entries 0 to 2 pass and the fourth
            // header stops the run before anything of it is written.
            if (entries >= m_limits.MaxEntries)
                Fail(u"書庫ファイル「" + m_archiveName + u"」はファイルの数が上限(" + Decimal(m_limits.MaxEntries)
                     + u"個)を超えるため、展開を中止しました。");
            if (Extract(entry))
                ++files;
        }
        return files;
    }

private:
    [[noreturn]] void Fail(const std::u16string& message) const { throw EArchiveError(message); }

    void StopWhenCancelled() const
    {
        if (TRunCancelScope::IsCancelled())
            throw ERunCancelled(u"書庫ファイル「" + m_archiveName + u"」の展開を中止しました。");
    }

    std::u16string LibraryText() const
    {
        const char* text = archive_error_string(m_reader);
        return text == nullptr || *text == '\0' ? std::u16string() : u"(" + Utf8ToUtf16(text) + u")";
    }

    std::u16string MemberText(const std::string& name) const
    {
        return u"書庫ファイル「" + m_archiveName + u"」の「" + Utf8ToUtf16(name) + u"」";
    }

    // The raw format has no stored name, so the one derived from the archive is used. Otherwise
    // the UTF-8 form is preferred to the plain one, and a member with neither gets an empty name,
    // which Steps refuses.
    std::string MemberName(archive_entry* entry) const
    {
        if (archive_format(m_reader) == ARCHIVE_FORMAT_RAW)
            return m_rawMemberName;
        if (const char* name = archive_entry_pathname_utf8(entry))
            return name;
        if (const char* name = archive_entry_pathname(entry))
            return name;
        return {};
    }

    // The steps of the member's path below the folder; none for the folder itself.
    std::vector<std::string> Steps(const std::string& name) const
    {
        // An absolute name is refused rather than shortened, as appending it to a path would
        // replace the target folder.
        if (name.empty() || name.front() == '/')
            Fail(MemberText(name) + u"は展開先のフォルダの外を指しているため、展開しません。");
        std::vector<std::string> steps;
        // Empty steps and "." are dropped, so "a/./b//c" gives a, b and c. Any ".." is refused,
        // even in "a/../b", which would end up inside the folder. After the last step start
        // becomes size + 1, which ends the loop.
        for (std::size_t start = 0; start <= name.size();) {
            const std::size_t end = std::min(name.find('/', start), name.size());
            const std::string step = name.substr(start, end - start);
            if (step == "..")
                Fail(MemberText(name) + u"は展開先のフォルダの外を指しているため、展開しません。");
            if (!step.empty() && step != ".")
                steps.push_back(step);
            start = end + 1;
        }
        return steps;
    }

    // Creates each missing folder of the steps; what stands there already must be a folder.
    fs::path MakeFolders(const std::string& name, const std::vector<std::string>& steps, std::size_t count) const
    {
        fs::path path = m_folder;
        for (std::size_t i = 0; i < count; ++i) {
            path /= steps[i];
            // Creating first and looking only on failure needs no separate test for existence.
            // Folders are open to the owner alone.
            if (::mkdir(path.c_str(), 0700) == 0)
                continue;
            // Saved at once, since the calls that follow may overwrite errno.
            const int error = errno;
            struct stat info
            {
            };
            // lstat does not follow links, so a symbolic link to a folder is not accepted as a
            // folder. Whatever else stands in the way is reported as ENOTDIR, because "already
            // exists" would not explain the failure.
            if (error != EEXIST || ::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
                Fail(MemberText(name) + u"を書き込めません。(" + SystemErrorText(error == EEXIST ? ENOTDIR : error)
                     + u")");
        }
        return path;
    }

    // true for a file written, false for a folder
    bool Extract(archive_entry* entry)
    {
        const std::string name = MemberName(entry);
        const std::vector<std::string> steps = Steps(name);
        const mode_t type = archive_entry_filetype(entry);
        // Hard links need their own test: such an entry can carry the type of a regular file.
        if (archive_entry_hardlink(entry) != nullptr || (type != AE_IFREG && type != AE_IFDIR))
            Fail(MemberText(name) + u"はリンクまたは特殊なファイルのため、展開しません。");
        if (type == AE_IFDIR) {
            MakeFolders(name, steps, steps.size());
            return false;
        }
        // A regular file whose name leaves no steps, such as ".", has no file name to write to.
        if (steps.empty())
            Fail(MemberText(name) + u"はリンクまたは特殊なファイルのため、展開しません。");
        // The folders above the file are made here as well, since an archive need not list them,
        // or may list them later.
        const fs::path path = MakeFolders(name, steps, steps.size() - 1) / steps.back();
        WriteFile(name, path, entry);
        return true;
    }

    void WriteFile(const std::string& name, const fs::path& path, archive_entry* entry)
    {
        // O_NOFOLLOW makes the opening fail if the last step is a symbolic link, so nothing is
        // written through it. A name that comes twice is truncated and ends with the later
        // content.
        TFileDescriptor file = TFileDescriptor::Open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0600);
        if (!file.IsOpen())
            Fail(MemberText(name) + u"を書き込めません。(" + SystemErrorText(errno) + u")");
        // The furthest offset reached so far, not the number of bytes written; the two differ when
        // the file has holes.
        std::int64_t end = 0;
        for (;;) {
            const void* data = nullptr;
            std::size_t size = 0;
            la_int64_t offset = 0;
            const int result = archive_read_data_block(m_reader, &data, &size, &offset);
            if (result == ARCHIVE_EOF)
                break;
            // Asked again for each block, so that a single large member can be stopped midway.
            StopWhenCancelled();
            // a warning here means data left out (a method it cannot read) or damaged
            if (result != ARCHIVE_OK)
                Fail(MemberText(name) + u"を展開できません。壊れているか、対応していない圧縮方式です。"
                     + LibraryText());
            // Counted before the write, so a block that breaks the limit never reaches the disk.
            Grow(end, offset + static_cast<std::int64_t>(size));
            WriteAt(name, file.Get(), static_cast<const char*>(data), size, offset);
        }
        // a sparse file may end in a hole
        if (archive_entry_size_is_set(entry) && archive_entry_size(entry) > end) {
            // If the stored size is 1000 and the last block ended at 600, the missing 400 bytes
            // are counted and ftruncate then extends the file to 1000.
            Grow(end, archive_entry_size(entry));
            if (::ftruncate(file.Get(), end) != 0)
                Fail(MemberText(name) + u"を書き込めません。(" + SystemErrorText(errno) + u")");
        }
        // Some file systems report a failed write only on closing, so the result counts as part of
        // writing.
        if (const int error = file.Close(); error != 0)
            Fail(MemberText(name) + u"を書き込めません。(" + SystemErrorText(error) + u")");
    }

    // Counts the bytes by which a file grows, holes included, against the limit.
    void Grow(std::int64_t& end, std::int64_t newEnd)
    {
        // With the end at 100, a block of 50 bytes at offset 500 moves it to 550 and counts 450. A
        // block that lies before the end counts nothing.
        if (newEnd <= end)
            return;
        m_totalBytes += static_cast<std::uint64_t>(newEnd - end);
        end = newEnd;
        if (m_totalBytes > m_limits.MaxTotalBytes)
            Fail(u"書庫ファイル「" + m_archiveName + u"」は展開後の大きさが上限(" + Decimal(m_limits.MaxTotalBytes)
                 + u"バイト)を超えるため、展開を中止しました。");
    }

    void WriteAt(const std::string& name, int fd, const char* data, std::size_t size, std::int64_t offset) const
    {
        // Blocks carry their own offsets and may leave gaps, so the position is set before each
        // write.
        int error = ::lseek(fd, static_cast<off_t>(offset), SEEK_SET) < 0 ? errno : 0;
        if (error == 0)
            error = TFileIo::WriteFully(fd, data, size).error;
        if (error != 0)
            Fail(MemberText(name) + u"を書き込めません。(" + SystemErrorText(error) + u")");
    }

    archive* m_reader;
    std::u16string m_archiveName;
    std::string m_rawMemberName;
    fs::path m_folder;
    TArchiveLimits m_limits;
    // Runs on across all members, and a name that comes twice is counted twice.
    std::uint64_t m_totalBytes = 0;
};

// A lone compressed file unpacks under the archive's name without its last extension ("mails.mbox.gz").
std::string RawMemberName(const std::string& archiveFileName)
{
    // A name like "..gz" has the stem ".", which cannot name a file; such cases become "data".
    const std::string stem = fs::path(archiveFileName).stem().string();
    return stem.empty() || stem == "." || stem == ".." ? "data" : stem;
}

// Takes the reader over, so it is freed on every way out, exceptions included. The opening result
// comes in as a value so that both ways of opening share one error message.
std::uint64_t Run(TReader reader, int openResult, std::u16string name, const std::string& fileName,
                  const fs::path& folder, const TArchiveLimits& limits)
{
    if (openResult != ARCHIVE_OK) {
        const char* text = archive_error_string(reader.get());
        throw EArchiveError(u"書庫ファイル「" + name + u"」を開けません。"
                            + (text == nullptr ? std::u16string() : u"(" + Utf8ToUtf16(text) + u")"));
    }
    return TExtraction(reader.get(), std::move(name), RawMemberName(fileName), folder, limits).Run();
}
} // namespace

// Allows 100 times the archive size but at least 64 MiB, then caps that by the default limit and
// by half the free space. Where neither cap applies, an archive of 2 MiB may unpack to 200 MiB;
// with 100 MiB free it gets no more than 50.
TArchiveLimits ArchiveLimitsFor(std::uint64_t archiveSize, std::uint64_t freeBytes)
{
    constexpr std::uint64_t kRatio = 100;
    constexpr std::uint64_t kLeastBytes = std::uint64_t(64) << 20;
    TArchiveLimits limits;
    // Compares by division first, so the product cannot overflow for a huge size.
    const std::uint64_t byRatio
        = archiveSize > limits.MaxTotalBytes / kRatio ? limits.MaxTotalBytes : archiveSize * kRatio;
    limits.MaxTotalBytes = std::min({limits.MaxTotalBytes, std::max(byRatio, kLeastBytes), freeBytes / 2});
    return limits;
}

TArchiveLimits ArchiveLimitsFor(const fs::path& archive, const fs::path& folder)
{
    // The error_code forms keep a failed measurement from throwing. An unknown size counts as 0
    // and so leads to the 64 MiB minimum.
    std::error_code sizeError;
    const std::uintmax_t size = fs::file_size(archive, sizeError);
    std::error_code spaceError;
    const fs::space_info space = fs::space(folder, spaceError);
    // free bytes that cannot be measured limit nothing: unpacking then fails where the file system is full
    return ArchiveLimitsFor(sizeError ? 0 : size,
                            spaceError ? std::numeric_limits<std::uint64_t>::max() : space.available);
}

std::uint64_t ExtractArchive(const fs::path& archive, TArchiveFamily family, const fs::path& folder,
                             const TArchiveLimits& limits)
{
    // Declared before the reader and kept to the end of the function, because names are converted
    // while the entries are read.
    const TUtf8Names utf8Names;
    TReader reader = NewReader(family);
    const int opened = archive_read_open_filename(reader.get(), archive.c_str(), 64 * 1024);
    return Run(std::move(reader), opened, PathText(archive), archive.filename().string(), folder, limits);
}

// The library reads from the caller's bytes without copying them, so they must stay unchanged
// until this returns. Messages show the whole name, while only its last part serves to name a lone
// compressed file.
std::uint64_t ExtractArchive(std::string_view bytes, std::u16string_view name, TArchiveFamily family,
                             const fs::path& folder, const TArchiveLimits& limits)
{
    const TUtf8Names utf8Names;
    TReader reader = NewReader(family);
    const int opened = archive_read_open_memory(reader.get(), bytes.data(), bytes.size());
    const std::string fileName = Utf16ToUtf8(name);
    return Run(std::move(reader), opened, std::u16string(name), fs::path(fileName).filename().string(), folder, limits);
}

// Reads no further than the first header and writes nothing, so true says nothing about later
// entries or the data.
bool IsReadableArchive(const fs::path& archive, TArchiveFamily family)
{
    const TUtf8Names utf8Names;
    TReader reader = NewReader(family);
    if (archive_read_open_filename(reader.get(), archive.c_str(), 64 * 1024) != ARCHIVE_OK)
        return false;
    archive_entry* entry = nullptr;
    const int result = archive_read_next_header(reader.get(), &entry);
    // ARCHIVE_EOF also lies above ARCHIVE_WARN, so an archive that ends before any entry passes
    // the first test.
    return result >= ARCHIVE_WARN && !IsUncompressedRaw(reader.get());
}

int ArchiveLibraryVersion()
{
    const int number = archive_version_number();
    // Keeps the major and minor parts and drops the last three digits: 5012003 would give 5 * 100
    // + 12 = 512.
    return number / 1000000 * 100 + number / 1000 % 1000;
}
