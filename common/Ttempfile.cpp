/*
 * Makes temporary files whose owner object deletes them when the last reference goes. A plain file
 * is held by name alone, while a locked one also keeps its descriptor open, so that its lock ends
 * with the process. RemoveStaleTempFiles relies on that: a file whose lock it can take counts as
 * abandoned. Creation and this sweep can meet on one file between its making and its locking, so
 * CreateLockedTempFile checks afterwards that the file still has a name.
 */
#include "common/Ttempfile.h"

#include "base/Exception.h"
#include "common/TfileutilsShell.h"
#include "common/TutilitySystemError.h"
#include "system/FileDescriptor.h"
#include "system/FileLock.h"
#include "system/StagedFile.h"
#include "base/Utf.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

TTempFile::TTempFile(std::u16string fileName)
    : m_fileName(std::move(fileName))
{
}

TTempFile::~TTempFile()
{
    ::unlink(TFileUtils::ToPath(m_fileName).c_str());
}

namespace {
constexpr std::string_view kSuffix = ".tmp";

class TLockedTempFile : public ITempFile
{
public:
    explicit TLockedTempFile(std::unique_ptr<TFileLock> lock)
        : m_lock(std::move(lock))
    {
    }
    ~TLockedTempFile() override { m_lock->Remove(); }
    std::u16string GetFileName() const override { return BytesToUtf16(m_lock->Path().native()); }

private:
    std::unique_ptr<TFileLock> m_lock;
};
} // namespace

namespace TUtility {
std::u16string TempFolderText()
{
    // An empty variable counts as unset: with TMPDIR empty and TMP set to "/var/x" the result is
    // "/var/x".
    for (const char* name : {"TMPDIR", "TMP", "TEMP", "TEMPDIR"}) {
        if (const char* value = std::getenv(name); value != nullptr && *value != '\0')
            return BytesToUtf16(value);
    }
    return u"/tmp";
}

namespace {
// Takes the error as a number, since building the message could overwrite errno.
[[noreturn]] void RaiseTempFileError(int error)
{
    throw EInOutError(u"一時フォルダ「" + TempFolderText() + u"」に一時ファイルを作成できません。("
                      + GetErrorMessage(static_cast<std::uint32_t>(error)) + u")");
}
} // namespace

std::shared_ptr<ITempFile> CreateTempFile(std::u16string_view ext)
{
    const auto fail = [](int error) { RaiseTempFileError(error); };
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
    if (ec)
        fail(ec.value());
    const std::string suffix = ext.empty() ? std::string(".tmp") : Utf16ToUtf8(ext);
    // mkostemps replaces the six X in place, so pattern holds the real name afterwards; it needs
    // the suffix length to find them.
    std::string pattern = (folder / ("tmpXXXXXX" + suffix)).string();
    const int fd = ::mkostemps(pattern.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
    if (fd < 0)
        fail(errno);
    ::close(fd);
    return std::make_shared<TTempFile>(BytesToUtf16(pattern));
}

std::shared_ptr<ITempFile> CreateLockedTempFile(std::string_view prefix)
{
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
    if (ec)
        RaiseTempFileError(ec.value());
    for (;;) {
        std::string pattern = (folder / (std::string(prefix) + "XXXXXX" + std::string(kSuffix))).native();
        TFileDescriptor fd(::mkostemps(pattern.data(), static_cast<int>(kSuffix.size()), O_CLOEXEC));
        if (!fd.IsOpen())
            RaiseTempFileError(errno);
        // on a file system that knows no locks the file is not locked, and so never taken for a leftover
        if (::flock(fd.Get(), LOCK_EX) != 0 && errno != ENOLCK && errno != EOPNOTSUPP && errno != EINVAL)
            RaiseTempFileError(errno);
        struct stat info
        {
        };
        if (::fstat(fd.Get(), &info) != 0)
            RaiseTempFileError(errno);
        // taken for a leftover before it was locked
        if (info.st_nlink == 0)
            continue;
        // The lock belongs to the open descriptor, so that moves into the owner; closing it here
        // would free the file for a sweep.
        return std::make_shared<TLockedTempFile>(std::make_unique<TFileLock>(std::move(fd), pattern));
    }
}

void RemoveStaleTempFiles(std::string_view prefix)
{
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
    if (ec)
        return;
    // Gathered before anything is deleted, since entries removed during the iteration may or may
    // not still turn up in it.
    std::vector<std::string> names;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().filename().native().starts_with(prefix))
            names.push_back(it->path().filename().native());
    }
    std::sort(names.begin(), names.end());
    // Prefix, six unique characters and suffix: for "abc" 3 + 6 + 4 = 13, so "abc123456.tmp-items"
    // with 19 is not tried on its own.
    const std::size_t mainLength = prefix.size() + 6 + kSuffix.size();
    for (auto name = names.begin(); name != names.end(); ++name) {
        if (name->size() != mainLength || !name->ends_with(kSuffix))
            continue;
        const std::filesystem::path path = folder / *name;
        struct stat info
        {
        };
        // lstat does not follow a symbolic link, so a link fails the regular-file test.
        if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
            continue;
        const std::unique_ptr<TFileLock> lock = TFileLock::TryLock(path, false);
        if (!lock)
            continue;
        // the names that continue it sort right after it
        for (auto beside = std::next(name); beside != names.end() && beside->starts_with(*name); ++beside)
            ::unlink((folder / *beside).c_str());
        // Goes last: if the process ends earlier, the next sweep still finds this name and through
        // it the files beside it.
        lock->Remove();
    }
}

std::shared_ptr<ITempFile> CreateTempFile(std::u16string_view sourceFileName, std::u16string_view destFileName)
{
    TStagedFile copy(TFileUtils::ToPath(destFileName), TStagedFile::TStagedMode::smPrivate);
    copy.CopyFrom(TFileUtils::ToPath(sourceFileName));
    copy.Commit();
    // Made only after Commit, so a failed copy does not delete a file already at destFileName.
    return std::make_shared<TTempFile>(std::u16string(destFileName));
}
} // namespace TUtility
