/*
 * Moves a file into a trash folder on its own file system, so that a rename is enough and no data
 * is copied. MoveToTrash compares devices to choose between the home trash and one at the top of
 * the file's own file system, has Prepare make the folders, and then reserves a name by creating
 * the info file. Only after that file is written and closed does the file itself move, and a
 * failure on the way removes the info file again. Errors travel as errno values, so helpers must
 * leave errno meaningful when they fail.
 */
#include "common/TrashBin.h"

#include "common/DateTime.h"
#include "system/FileDescriptor.h"
#include "system/FileIo.h"
#include "system/FileSystem.h"
#include "base/Utf.h"
#include "system/XdgFolders.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// RFC 2396 escaping of a path; the slashes stay.
std::string EscapePath(const std::string& path)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    // The bytes are taken as unsigned so that c >> 4 stays within 0 to 15 for bytes above 127. A
    // space becomes "%20", and a UTF-8 "é" (C3 A9) becomes "%C3%A9".
    for (unsigned char c : path) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' || c == '-'
            || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

bool DeviceOf(const fs::path& path, dev_t& device)
{
    struct stat st
    {
    };
    if (::stat(path.c_str(), &st) != 0)
        return false;
    device = st.st_dev;
    return true;
}

// The file system of the path, or of its nearest folder that exists.
dev_t DeviceOfNearest(fs::path path)
{
    dev_t device = 0;
    // The trash may not have been made yet, so each missing level gives way to its parent. The
    // walk ends at the root or at an empty path; device stays 0 if nothing could be examined.
    while (!DeviceOf(path, device) && path.has_relative_path())
        path = path.parent_path();
    return device;
}

// A folder of ours that is no link, made with mode 0700 when missing.
bool PrivateFolder(const fs::path& path)
{
    if (::mkdir(path.c_str(), 0700) == 0)
        return true;
    struct stat st
    {
    };
    // errno still comes from mkdir here and must be tested first, before lstat can change it.
    // lstat does not follow a link, so a link to a folder is refused, as is a folder of another
    // user.
    return errno == EEXIST && ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
}

// The highest folder above the path on the same file system.
fs::path TopDirectory(const fs::path& path, dev_t device)
{
    fs::path top = path.parent_path();
    while (top.has_relative_path()) {
        dev_t parentDevice = 0;
        // With a file system mounted at /mnt/usb, the path /mnt/usb/a/b.txt starts at /mnt/usb/a,
        // climbs to /mnt/usb and stops there, because /mnt is on another device.
        if (!DeviceOf(top.parent_path(), parentDevice) || parentDevice != device)
            break;
        top = top.parent_path();
    }
    return top;
}

// The trash of another file system; the paths in its info files are relative to its top folder.
fs::path TopTrash(const fs::path& top)
{
    const std::string uid = std::to_string(::getuid());
    const fs::path shared = top / ".Trash";
    struct stat st
    {
    };
    // The shared folder counts only as a real directory with the sticky bit, which keeps users
    // from removing each other's entries. Otherwise, or when our subfolder in it cannot be had,
    // the per-user folder is used.
    if (::lstat(shared.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) != 0
        && PrivateFolder(shared / uid))
        return shared / uid;
    const fs::path own = top / (".Trash-" + uid);
    return PrivateFolder(own) ? own : fs::path();
}

bool Prepare(const fs::path& trash)
{
    std::error_code ec;
    if (!fs::exists(trash, ec)) {
        fs::create_directories(trash.parent_path(), ec);
        if (!PrivateFolder(trash))
            return false;
    }
    return PrivateFolder(trash / "files") && PrivateFolder(trash / "info");
}

// Reserves a free name by creating its info file; not open when the info folder refuses (errno tells why).
TFileDescriptor ReserveName(const fs::path& trash, const std::string& name, std::string& chosen)
{
    // For "a.txt" the names tried are "a.txt", "a.txt.2", "a.txt.3" and so on up to 9999.
    for (int n = 1; n < 10000; ++n) {
        chosen = n == 1 ? name : name + "." + std::to_string(n);
        const fs::path info = trash / "info" / (chosen + ".trashinfo");
        TFileDescriptor file = TFileDescriptor::CreateNew(info, O_WRONLY, 0600);
        if (!file.IsOpen()) {
            if (errno == EEXIST)
                continue;
            return file;
        }
        // A file can lie in "files" without an info file. The name is then taken all the same, so
        // the new info file is dropped and the next number tried.
        if (!TFileSystem::Exists(trash / "files" / chosen))
            return file;
        file.Close();
        ::unlink(info.c_str());
    }
    errno = EEXIST;
    return TFileDescriptor();
}

} // namespace

namespace TTrashBin {
fs::path HomeTrash()
{
    const fs::path data = TXdgFolders::DataHome();
    return data.empty() ? fs::path() : data / "Trash";
}

int MoveToTrash(const fs::path& path)
{
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec).lexically_normal();
    struct stat st
    {
    };
    if (ec || ::lstat(absolute.c_str(), &st) != 0)
        return ec ? ec.value() : errno;

    fs::path trash = HomeTrash();
    fs::path recorded = absolute;
    if (trash.empty() || DeviceOfNearest(trash) != st.st_dev) {
        const fs::path top = TopDirectory(absolute, st.st_dev);
        trash = TopTrash(top);
        if (trash.empty())
            return EXDEV;
        // Relative to the top folder, the recorded path stays right when the file system is
        // mounted elsewhere.
        recorded = absolute.lexically_relative(top);
    }
    if (!Prepare(trash))
        return EACCES;

    std::string name;
    TFileDescriptor file = ReserveName(trash, absolute.filename().string(), name);
    if (!file.IsOpen())
        return errno;
    const fs::path info = trash / "info" / (name + ".trashinfo");
    const std::string text = "[Trash Info]\nPath=" + EscapePath(recorded.string())
        + "\nDeletionDate=" + Utf16ToUtf8(FormatDateTime(u"yyyy-mm-dd\"T\"hh:nn:ss", Now())) + "\n";
    int error = TFileIo::WriteAll(file.Get(), text);
    // Closing can report a write error that came late, so its result counts unless writing has
    // already failed.
    const int closeError = file.Close();
    if (error == 0)
        error = closeError;
    if (error == 0)
        error = TFileSystem::RenameNoReplace(absolute, trash / "files" / name);
    if (error != 0)
        ::unlink(info.c_str());
    return error;
}
} // namespace TTrashBin
