/*
 * Writes a file under a hidden temporary name beside its target and renames it into place when
 * complete, so the target's name does not show a half-written file. The constructor creates and
 * opens the staged file; Write, CopyFrom and SetMode work on its descriptor. Commit closes that
 * descriptor, so they must come before it. Unless Commit succeeds, the destructor deletes the
 * staged file.
 */
#include "common/StagedFile.h"

#include "common/Exception.h"
#include "common/TutilityFileBytes.h"
#include "common/FileOperations.h"
#include "common/TutilitySystemError.h"
#include "common/Utf.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {
mode_t ModeFor(const std::filesystem::path& target, bool privateFile)
{
    if (privateFile)
        return 0600;
    struct stat st
    {
    };
    // A regular file that is replaced hands its permissions on to the new one.
    if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        return st.st_mode & 07777;
    return static_cast<mode_t>(TFileOperations::NewFileMode());
}

[[noreturn]] void RaiseWriteError(int error)
{
    throw EWriteError(TUtility::GetErrorMessage(static_cast<std::uint32_t>(error)));
}
} // namespace

TStagedFile::TStagedFile(std::filesystem::path target, bool privateFile)
    : m_target(std::move(target))
{
    std::error_code ec;
    if (std::filesystem::is_symlink(m_target, ec)) {
        // write through a link, as opening the file would
        const std::filesystem::path resolved = std::filesystem::weakly_canonical(m_target, ec);
        // Otherwise the rename would replace the link itself. A link that cannot be resolved stays
        // the target.
        if (!ec)
            m_target = resolved;
    }
    std::string pattern = (m_target.parent_path() / ("." + m_target.filename().string() + ".XXXXXX")).string();
    m_fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (m_fd < 0)
        throw EFOpenError(CreateErrorText(m_target, errno));
    m_staged = pattern;
    // mkostemp creates the file with mode 0600; fchmod sets the wanted mode without the umask
    // cutting it.
    if (::fchmod(m_fd, ModeFor(m_target, privateFile)) != 0) {
        // Saved first, as closing and unlinking may change errno. The cleanup is done by hand
        // because a constructor that throws gets no destructor call.
        const int error = errno;
        Close();
        ::unlink(m_staged.c_str());
        throw EFOpenError(CreateErrorText(m_target, error));
    }
}

TStagedFile::~TStagedFile()
{
    Close();
    if (!m_committed && !m_staged.empty())
        ::unlink(m_staged.c_str());
}

void TStagedFile::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

void TStagedFile::SetMode(unsigned mode)
{
    if (::fchmod(m_fd, static_cast<mode_t>(mode & 07777)) != 0)
        RaiseWriteError(errno);
}

void TStagedFile::Write(std::string_view bytes)
{
    if (const int error = TFileOperations::WriteAll(m_fd, bytes); error != 0)
        RaiseWriteError(error);
}

void TStagedFile::CopyFrom(const std::filesystem::path& source)
{
    Write(TUtility::LoadFromFile(Utf8ToUtf16(source.string())));
}

void TStagedFile::Commit(bool replace)
{
    // The data is flushed before the rename, so the target's name does not come to stand for
    // unwritten content. EINVAL means the file cannot be synced and is let pass.
    if (::fsync(m_fd) != 0 && errno != EINVAL)
        RaiseWriteError(errno);
    const int closed = ::close(m_fd);
    // Cleared before the result is checked, so the destructor does not close the same number
    // again.
    m_fd = -1;
    if (closed != 0)
        RaiseWriteError(errno);
    const int error = replace ? (::rename(m_staged.c_str(), m_target.c_str()) == 0 ? 0 : errno)
                              : TFileOperations::RenameNoReplace(m_staged, m_target);
    if (error != 0)
        RaiseWriteError(error);
    // Set last: a throw at an earlier step leaves the staged file to the destructor.
    m_committed = true;
}

std::u16string TStagedFile::OpenErrorText(const std::filesystem::path& path, int error)
{
    return u"ファイル \"" + Utf8ToUtf16(path.string()) + u"\" を開けません。"
        + TUtility::GetErrorMessage(static_cast<std::uint32_t>(error));
}

std::u16string TStagedFile::CreateErrorText(const std::filesystem::path& path, int error)
{
    return u"ファイル \"" + Utf8ToUtf16(path.string()) + u"\" を作成できません。"
        + TUtility::GetErrorMessage(static_cast<std::uint32_t>(error));
}
