/*
 * Creates a file that must not replace another one: the bytes go into a staged file, the commit
 * gives it its name, and the folder is synced last so that the new name reaches the disk too.
 */
#include "receive/DurableFile.h"

#include "common/Exception.h"
#include "common/FileOperations.h"
#include "common/SystemError.h"
#include "common/Tstagedfile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {
void SyncFolder(const std::filesystem::path& folder)
{
    // A bare file name has an empty parent path, which stands for the current folder.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        throw EWriteError(TUtility::GetLastErrorMessage());
    const int synced = ::fsync(fd);
    // Copied at once, because close may overwrite errno.
    const int error = errno;
    ::close(fd);
    // EINVAL is let through: it reports that this kind of descriptor cannot be synced.
    if (synced != 0 && error != EINVAL)
        throw EWriteError(TUtility::GetErrorMessage(static_cast<std::uint32_t>(error)));
}
} // namespace

bool WriteNewFileDurably(const std::filesystem::path& path, std::string_view bytes)
{
    if (TFileOperations::Exists(path))
        return false;
    TStagedFile staged(path, false);
    staged.Write(bytes);
    try {
        staged.Commit(false);
    } catch (const EWriteError&) {
        // Another writer can take the name after the first test; that is reported like a name
        // taken from the start.
        if (TFileOperations::Exists(path))
            return false;
        throw;
    }
    SyncFolder(path.parent_path());
    return true;
}
