/*
 * Moves, copies and deletes files, links and folder trees, with failures given as errno values. A
 * move is tried as a rename and becomes copy and delete only across file systems. Files and new
 * folders are built under a staged name and then put in place; an existing folder is merged entry
 * by entry, CopyEntry calling itself.
 */
#include "common/FileOperations.h"

#include "system/FileSystem.h"
#include "system/StagedFile.h"
#include "system/SystemError.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {
int ErrorOf(const std::error_code& ec)
{
    return ec ? (ec.value() != 0 ? ec.value() : EIO) : 0;
}

int CopyFile(const fs::path& from, const fs::path& to, bool replace)
{
    try {
        TStagedFile staged(to);
        staged.CopyFrom(from);
        struct stat st
        {
        };
        // The mode goes on before Commit, so the target appears with the source's permissions
        // already set.
        if (::stat(from.c_str(), &st) == 0)
            staged.SetMode(st.st_mode);
        staged.Commit(replace);
        return 0;
    } catch (const ESystemError& e) {
        return e.Error();
    }
}

// A folder tree copied under a hidden name in the target's folder first, then renamed into place.
int CopyNewTree(const fs::path& from, const fs::path& to)
{
    // The same folder means the same file system, which the final rename needs: /a/docs is staged
    // as /a/.docs.XXXXXX, the X's filled in by mkdtemp.
    std::string pattern = (to.parent_path() / ("." + to.filename().string() + ".XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr)
        return errno;
    const fs::path staged = pattern;
    std::error_code ec;
    fs::copy(from, staged, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    // mkdtemp makes the folder with mode 0700. The source's permissions come after the copy, as a
    // read-only folder could not be filled.
    if (!ec)
        fs::permissions(staged, fs::status(from, ec).permissions(), ec);
    int error = ErrorOf(ec);
    if (error == 0)
        error = TFileSystem::RenameNoReplace(staged, to);
    if (error != 0)
        TFileOperations::RemoveTree(staged);
    return error;
}
} // namespace

namespace TFileOperations {
int MoveNoReplace(const fs::path& from, const fs::path& to)
{
    const int error = TFileSystem::RenameNoReplace(from, to);
    if (error != EXDEV)
        return error;
    if (TFileSystem::Exists(to))
        return EEXIST;
    const int copied = CopyEntry(from, to, false);
    if (copied != 0)
        return copied;
    // The source goes only once the copy has succeeded.
    return RemoveTree(from);
}

int CopyEntry(const fs::path& from, const fs::path& to, bool replace)
{
    std::error_code ec;
    // symlink_status does not follow a link, so a link is copied as a link.
    const fs::file_status status = fs::symlink_status(from, ec);
    if (ec)
        return ErrorOf(ec);
    const bool targetExists = TFileSystem::Exists(to);
    if (targetExists && !replace)
        return EEXIST;
    if (fs::is_symlink(status)) {
        if (targetExists && RemoveTree(to) != 0)
            return EEXIST;
        fs::copy_symlink(from, to, ec);
        return ErrorOf(ec);
    }
    if (!fs::is_directory(status))
        return CopyFile(from, to, replace);
    if (!targetExists)
        return CopyNewTree(from, to);
    // A link to a folder counts as no folder here and gives ENOTDIR.
    if (!fs::is_directory(fs::symlink_status(to, ec)))
        return ENOTDIR;
    for (fs::directory_iterator it(from, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        // replace is true, since an existing target without it has already returned above.
        const int error = CopyEntry(it->path(), to / it->path().filename(), true);
        if (error != 0)
            return error;
    }
    return ErrorOf(ec);
}

int RemoveTree(const fs::path& path)
{
    std::error_code ec;
    fs::remove_all(path, ec);
    return ErrorOf(ec);
}
} // namespace TFileOperations
