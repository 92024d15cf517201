/*
 * Writes a file as a temporary copy beside its target and renames it into place. The constructor
 * resolves and checks the target and makes the copy, and Write and CopyFrom append to it. Flush
 * sets the permissions, syncs and closes; Commit flushes if that is still to do, renames and syncs
 * the folder. The closed descriptor is what makes Write and SetMode fail with EBADF after a flush.
 * The destructor removes a copy that was neither committed nor kept.
 */
#include "system/StagedFile.h"

#include "system/FileIo.h"
#include "system/FileSystem.h"
#include "system/SystemError.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <algorithm>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// what is written goes to the disk in pieces of this size meanwhile, so that Flush waits only for the last
constexpr std::uint64_t kWriteBackBytes = 1024 * 1024;

// the mode open() gives a new file; read from the process status, since umask() would change the mask
// for every thread for a moment
mode_t NewFileMode()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    // The number after the label is octal, and strtoul skips the blank before it: "0027" gives
    // 0666 & ~027 = 0640.
    while (std::getline(status, line))
        if (line.starts_with("Umask:"))
            return 0666 & ~static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    return 0644;
}

// ".<name>.XXXXXX" beside the target, the name cut so that the whole stays a legal file name
std::string StagedPattern(const std::filesystem::path& target)
{
    // The leading dot and the seven characters of ".XXXXXX"; with a NAME_MAX of 255 the name is
    // cut to 247 bytes.
    constexpr std::size_t kDecoration = 8;
    std::string name = target.filename().native();
    if (name.size() > NAME_MAX - kDecoration)
        name.resize(NAME_MAX - kDecoration);
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    return (folder / ("." + name + ".XXXXXX")).native();
}
} // namespace

TStagedFile::TStagedFile(std::filesystem::path target, TStagedMode mode)
{
    const auto raise = [this](int error) {
        throw ESystemError(u"ファイル \"" + PathText(m_target) + u"\" を作成できません。", error);
    };
    int refused = 0;
    // Assigned before the test of refused, so that the message names the link that was refused.
    m_target = TFileSystem::FollowLinks(std::move(target), refused);
    if (refused != 0)
        raise(refused);
    mode_t bits = mode == TStagedMode::smPrivate ? 0600 : NewFileMode();
    struct stat old
    {
    };
    if (::stat(m_target.c_str(), &old) == 0) {
        if (S_ISDIR(old.st_mode))
            raise(EISDIR);
        // a device or a pipe would be replaced by a plain file
        if (!S_ISREG(old.st_mode))
            raise(EINVAL);
        if (::faccessat(AT_FDCWD, m_target.c_str(), W_OK, AT_EACCESS) != 0)
            raise(errno);
        if (mode == TStagedMode::smKeep)
            bits = old.st_mode & 07777;
    }
    std::string pattern = StagedPattern(m_target);
    // mkostemp writes the name it chose over the X's, so pattern holds the real path afterwards.
    m_fd = TFileDescriptor(::mkostemp(pattern.data(), O_CLOEXEC));
    if (!m_fd.IsOpen())
        raise(errno);
    m_staged = pattern;
    // mkostemp made it 0600: it keeps that while it is written, whatever it will hold
    m_mode = bits;
}

TStagedFile::~TStagedFile()
{
    m_fd.Close();
    if (!m_committed && !m_kept && !m_staged.empty())
        ::unlink(m_staged.c_str());
}

void TStagedFile::RaiseWriteError(int error) const
{
    throw ESystemError(u"ファイル \"" + PathText(m_target) + u"\" に書き込めません。", error);
}

void TStagedFile::Write(std::string_view bytes)
{
    if (!m_fd.IsOpen())
        RaiseWriteError(EBADF);
    if (const int error = TFileIo::WriteAll(m_fd.Get(), bytes); error != 0)
        RaiseWriteError(error);
    m_written += bytes.size();
    // Two writes of 600 KiB: the first starts nothing, the second brings the difference to 1200
    // KiB and starts the write-back of all of it.
    if (m_written - m_writtenBack >= kWriteBackBytes) {
        // only a start: a failure shows at Flush
        ::sync_file_range(m_fd.Get(), static_cast<off_t>(m_writtenBack), static_cast<off_t>(m_written - m_writtenBack),
                          SYNC_FILE_RANGE_WRITE);
        m_writtenBack = m_written;
    }
}

void TStagedFile::CopyFrom(const std::filesystem::path& source)
{
    const TFileDescriptor in = TFileDescriptor::Open(source, O_RDONLY);
    if (!in.IsOpen())
        throw ESystemError(u"ファイル \"" + PathText(source) + u"\" を開けません。", errno);
    char buffer[64 * 1024];
    for (;;) {
        const TFileIo::TResult read = TFileIo::ReadFully(in.Get(), buffer, sizeof buffer);
        if (read.error != 0)
            throw ESystemError(u"ファイル \"" + PathText(source) + u"\" を読み込めません。", read.error);
        Write(std::string_view(buffer, read.done));
        // A short read is taken as the end of the file; a source of exactly 128 KiB ends with a
        // third read that brings nothing.
        if (read.done < sizeof buffer)
            return;
    }
}

void TStagedFile::SetMode(unsigned mode)
{
    if (!m_fd.IsOpen())
        RaiseWriteError(EBADF);
    m_mode = static_cast<mode_t>(mode & 07777);
}

void TStagedFile::Flush()
{
    if (!m_fd.IsOpen())
        RaiseWriteError(EBADF);
    // Needs the open descriptor, and comes before the fsync so that the sync covers the new mode
    // too.
    if (::fchmod(m_fd.Get(), m_mode) != 0)
        RaiseWriteError(errno);
    // EINVAL: a file system that has nothing to flush
    if (::fsync(m_fd.Get()) != 0 && errno != EINVAL)
        RaiseWriteError(errno);
    // Some file systems report a delayed write error only at close, so its result counts like that
    // of a write.
    if (const int error = m_fd.Close(); error != 0)
        RaiseWriteError(error);
    m_flushed = true;
}

void TStagedFile::Commit(bool replace)
{
    if (m_committed)
        RaiseWriteError(EBADF);
    if (!m_flushed)
        Flush();
    const int renamed = replace ? (::rename(m_staged.c_str(), m_target.c_str()) == 0 ? 0 : errno)
                                : TFileSystem::RenameNoReplace(m_staged, m_target);
    if (renamed != 0)
        RaiseWriteError(renamed);
    // Set before the folder is synced: the staged name is gone by now, and the destructor must not
    // try to remove it when the sync raises.
    m_committed = true;
    if (const int error = TFileSystem::SyncFolder(m_target.parent_path()); error != 0)
        RaiseWriteError(error);
}

bool TStagedFile::IsStagedName(const std::filesystem::path& target, const std::filesystem::path& name)
{
    const std::string pattern = std::filesystem::path(StagedPattern(target)).filename().native();
    const std::string text = name.filename().native();
    // For the target "a.csv" the pattern is ".a.csv.XXXXXX": 13 characters, of which the first 7
    // must be the same and the last 6 may vary.
    if (text.size() != pattern.size() || text.compare(0, pattern.size() - 6, pattern, 0, pattern.size() - 6) != 0)
        return false;
    return std::all_of(text.end() - 6, text.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
}

void TStagedFile::RemoveStaleCopies(const std::filesystem::path& target)
{
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    std::error_code error;
    // increment(error) does not throw as ++ would; a folder that cannot be read just ends the
    // loop.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        struct stat info
        {
        };
        const std::filesystem::path path = it->path();
        if (IsStagedName(target, path) && ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)
            && info.st_uid == ::geteuid())
            ::unlink(path.c_str());
    }
}
