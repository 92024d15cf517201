/*
 * Reads, replaces and removes whole files, turning system failures into registry exceptions that
 * carry a message, the path and the system's reason. A missing file is an ordinary result for
 * reading and removing, reported by the return value, while other errors raise.
 */
#include "platform/registry/WholeFile.h"

#include "platform/registry/ERegistryException.h"
#include "system/FileDescriptor.h"
#include "system/FileIo.h"
#include "system/FileSystem.h"
#include "system/StagedFile.h"
#include "system/SystemError.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {
// the registry's message, the file and the system's reason, one to a line
[[noreturn]] void Raise(std::u16string_view message, const std::filesystem::path& file, int error)
{
    throw ERegistryException(std::u16string(message) + u"\n" + PathText(file) + u"\n" + SystemErrorText(error));
}
} // namespace

namespace TWholeFile {
std::optional<std::string> Read(const std::filesystem::path& file)
{
    const TFileDescriptor fd = TFileDescriptor::Open(file, O_RDONLY);
    if (!fd.IsOpen()) {
        // errno must still hold the reason of the failed open, so no other system call may come
        // before this test.
        if (errno == ENOENT)
            return std::nullopt;
        Raise(u"ファイルを読み込めませんでした。", file, errno);
    }
    std::string bytes;
    if (const int error = TFileIo::ReadAll(fd.Get(), bytes); error != 0)
        Raise(u"ファイルを読み込めませんでした。", file, error);
    return bytes;
}

void Write(const std::filesystem::path& file, const std::string& bytes)
{
    std::error_code error;
    // The error_code overload reports through its argument instead of throwing filesystem_error,
    // which callers of the store don't expect. Folders that already exist are no error.
    std::filesystem::create_directories(file.parent_path(), error);
    if (error)
        Raise(u"ファイルに書き込めませんでした。", file, error.value());
    try {
        TStagedFile staged(file);
        // the desktop reads these files for every user
        if (!TFileSystem::Exists(staged.Target()))
            staged.SetMode(0644);
        // The target is replaced only by the Commit after this, so the bytes must be complete
        // first.
        staged.Write(bytes);
        staged.Commit();
    } catch (const ESystemError& e) {
        Raise(u"ファイルに書き込めませんでした。", file, e.Error());
    }
}

bool Remove(const std::filesystem::path& file)
{
    if (::unlink(file.c_str()) == 0)
        return true;
    // A file that is already gone leaves the wanted state, so it is not treated as a failure.
    if (errno == ENOENT)
        return false;
    Raise(u"ファイルを削除できませんでした。", file, errno);
}
} // namespace TWholeFile
