/*
 * Carries out file operations on UTF-16 paths, which are turned into the file system's bytes just
 * before a system call and back again for results. Deleting, moving and copying run through
 * ForEachExisting, which skips missing names and goes on after a failure; moving and copying add
 * ForEachIntoFolder, which makes the target folder. The single-name forms wrap their name in a
 * list, so both forms behave alike. Temporary files and folders share the name pattern of
 * TempPattern. Errors surface in three ways, depending on the function: as an exception, as false,
 * or as an empty or zero result.
 */
#include "common/TfileutilsShell.h"

#include "base/Exception.h"
#include "common/FileOperations.h"
#include "common/TutilityConversion.h"
#include "common/TutilitySystemError.h"
#include "common/TutilityText.h"
#include "common/TrashBin.h"
#include "base/Utf.h"
#include "system/FileSystem.h"
#include "system/XdgFolders.h"
#include "platform/stream/Tfilestream.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {
// Empty when there is no temporary folder.
std::string TempPattern(std::u16string_view dirName, std::u16string_view prefix, bool defaultPrefix)
{
    std::error_code ec;
    const fs::path folder = dirName.empty() ? fs::temp_directory_path(ec) : TFileUtils::ToPath(dirName);
    if (ec || folder.empty())
        return {};
    // At most three UTF-16 units of the prefix are kept: "report" gives "repXXXXXX". With a folder
    // but no prefix the name is the six X alone, which mkostemps and mkdtemp replace with unique
    // characters.
    const std::u16string head = defaultPrefix ? std::u16string(u"tmp") : std::u16string(prefix.substr(0, 3));
    return (folder / (Utf16ToBytes(head) + "XXXXXX")).string();
}

// Without a trailing delimiter, but for the root.
fs::path WithoutTrailingDelimiter(std::u16string_view text)
{
    std::string path = Utf16ToBytes(text);
    // A path that ends in "/" has an empty filename(), so ForEachIntoFolder would aim at the
    // target folder itself instead of an entry in it. The size check keeps "/" from becoming
    // empty.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The operation returns 0 for success and anything else for failure. One failure makes the result
// false, but the remaining names are still handled. An empty list, or one with missing names only,
// gives true.
template <typename TOperation> bool ForEachExisting(const std::vector<std::u16string>& fileNames, TOperation operation)
{
    bool success = true;
    for (const std::u16string& name : fileNames) {
        const fs::path path = WithoutTrailingDelimiter(name);
        if (name.empty() || !TFileSystem::Exists(path))
            continue;
        if (operation(path) != 0)
            success = false;
    }
    return success;
}

// 0 or the errno value of making the folder with its missing parents.
int PrepareTargetFolder(const fs::path& dir)
{
    std::error_code ec;
    if (fs::is_directory(dir, ec))
        return 0;
    fs::create_directories(dir, ec);
    if (ec)
        return ec.value() != 0 ? ec.value() : EIO;
    // Asked again after the creation, so that 0 is returned only when dir really is a folder by
    // then.
    return fs::is_directory(dir, ec) ? 0 : ENOTDIR;
}

// The operation from each existing entry to the same name in dir, which is made before the first one.
template <typename TOperation>
bool ForEachIntoFolder(const std::vector<std::u16string>& fileNames, const fs::path& dir, TOperation operation)
{
    bool prepared = false;
    return ForEachExisting(fileNames, [&](const fs::path& path) {
        // The folder is made only once an existing entry turns up, so a list of missing names
        // leaves no empty folder behind. After a failed attempt prepared stays false, and the next
        // entry tries again. The operation must return int, as the lambda's return type is deduced
        // from ENOENT as well.
        if (!prepared && PrepareTargetFolder(dir) != 0)
            return ENOENT;
        prepared = true;
        return operation(path, dir / path.filename());
    });
}

// The value of an environment variable; nothing when none of that name is set.
std::optional<std::u16string> Environment(std::u16string_view name, bool ignoreCase)
{
    const std::string key = Utf16ToUtf8(name);
    // The exact spelling wins; the scan of the whole environment is only for names without regard
    // to case, and there the first match counts.
    if (const char* value = std::getenv(key.c_str()))
        return Utf8ToUtf16(value);
    if (!ignoreCase)
        return std::nullopt;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const char* equals = std::strchr(*entry, '=');
        // The lengths are compared first because strncasecmp looks at the key's length only:
        // "PATH" would otherwise match an entry such as "PATHEXT=...".
        if (equals != nullptr && static_cast<std::size_t>(equals - *entry) == key.size()
            && ::strncasecmp(*entry, key.c_str(), key.size()) == 0)
            return Utf8ToUtf16(equals + 1);
    }
    return std::nullopt;
}

bool IsNameStart(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
}

bool IsNameChar(char16_t c)
{
    return IsNameStart(c) || (c >= u'0' && c <= u'9');
}
} // namespace

namespace TFileUtils {
fs::path ToPath(std::u16string_view text)
{
    return fs::path(Utf16ToBytes(text));
}

std::u16string FromPath(const fs::path& path)
{
    return BytesToUtf16(path.native());
}

std::u16string CreateTempFileName(std::u16string_view dirName, std::u16string_view prefix)
{
    std::string pattern = TempPattern(dirName, prefix, dirName.empty() && prefix.empty());
    // The 4 is the length of ".tmp", which mkostemps leaves alone while it fills in the six X
    // before it. The call creates the file as well as choosing the name, so no other process can
    // take the name in between; the file stays after the descriptor is closed.
    const int fd = pattern.empty() ? -1 : ::mkostemps((pattern += ".tmp").data(), 4, O_CLOEXEC);
    if (fd < 0)
        throw Exception(u"一時ファイルの作成に失敗しました。");
    ::close(fd);
    return BytesToUtf16(pattern);
}

bool CreateTempDirectory(std::u16string_view dirName, std::u16string_view prefix, std::u16string& path)
{
    // Cleared before anything can fail, so that each false return comes with an empty path.
    path.clear();
    if (!dirName.empty()) {
        if (const int error = PrepareTargetFolder(ToPath(dirName)); error != 0) {
            errno = error;
            return false;
        }
    }
    std::string pattern = TempPattern(dirName, prefix, dirName.empty() && prefix.empty());
    if (pattern.empty()) {
        errno = ENOENT;
        return false;
    }
    // mkdtemp writes the unique name into pattern itself and sets errno on failure, which the
    // caller then reads.
    if (::mkdtemp(pattern.data()) == nullptr)
        return false;
    path = BytesToUtf16(pattern);
    return true;
}

void CreateDummyFile(std::u16string_view fileName)
{
    const fs::path path = ToPath(fileName);
    // The mode 0666 is narrowed by the process's umask.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        throw EInOutError(TUtility::GetErrorMessage(static_cast<std::uint32_t>(errno)));
    ::close(fd);
}

bool RemoveFile(std::u16string_view fileName, bool goTrashBox)
{
    return RemoveFile(std::vector<std::u16string>{std::u16string(fileName)}, goTrashBox);
}

bool RemoveFile(const std::vector<std::u16string>& fileNames, bool goTrashBox)
{
    return ForEachExisting(fileNames, [goTrashBox](const fs::path& path) {
        return goTrashBox ? TTrashBin::MoveToTrash(path) : TFileOperations::RemoveTree(path);
    });
}

bool Move(std::u16string_view fileName, std::u16string_view dir)
{
    return Move(std::vector<std::u16string>{std::u16string(fileName)}, dir);
}

bool Move(const std::vector<std::u16string>& fileNames, std::u16string_view dir)
{
    return ForEachIntoFolder(fileNames, ToPath(dir), [](const fs::path& path, const fs::path& target) {
        return TFileOperations::MoveNoReplace(path, target);
    });
}

bool Copy(std::u16string_view fileName, std::u16string_view dir, bool confirmation)
{
    return Copy(std::vector<std::u16string>{std::u16string(fileName)}, dir, confirmation);
}

bool Copy(const std::vector<std::u16string>& fileNames, std::u16string_view dir, bool confirmation)
{
    return ForEachIntoFolder(fileNames, ToPath(dir), [confirmation](const fs::path& path, const fs::path& target) {
        // The last argument allows overwriting, hence the negation: with confirmation an existing
        // target makes the entry fail.
        return TFileOperations::CopyEntry(path, target, !confirmation);
    });
}

std::int64_t GetFileSize(std::u16string_view fileName)
{
    struct stat st
    {
    };
    // Folders, devices and other entries that are not regular files count as 0 too, so 0 does not
    // prove that the file is missing. A symbolic link is followed to its target.
    if (::stat(ToPath(fileName).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return 0;
    return static_cast<std::int64_t>(st.st_size);
}

TCodePageNumber GetFileEncodingFromBom(std::u16string_view fileName)
{
    TFileStream stream(ToPath(fileName), TFileMode::fmOpenRead);
    // A file shorter than ten bytes leaves the rest of the buffer zero; the check gets ten bytes
    // either way.
    std::string head(10, '\0');
    stream.Read(head.data(), head.size());
    return TUtility::CheckFileBom(head);
}

std::u16string GetUsingFileName(std::u16string_view fileName)
{
    static constexpr std::u16string_view kInvalid = u"\"*/:<>?\\|";
    std::u16string result;
    result.reserve(fileName.size());
    for (char16_t c : fileName) {
        // Ordinary characters leave here, so the later branches see control and forbidden
        // characters only. Each branch adds exactly one character, which keeps the length: "a:b"
        // becomes "a：b".
        if (c >= 0x20 && kInvalid.find(c) == std::u16string_view::npos) {
            result += c;
        } else if (c == u'\t' || c == u'\r' || c == u'\n') {
            result += u' ';
        } else if (c == u'\\') {
            result += u'\uFFE5';
        } else if (c == u'"') {
            result += u'\u201D';
        } else {
            const std::u16string wide = TUtility::Trim(TUtility::Convert(std::u16string(1, c), LCMAP_FULLWIDTH));
            result += wide.empty() ? u' ' : wide[0];
        }
    }
    return result;
}

// Walks the text once and copies what is no variable. Inserted values are not scanned again, so a
// "%" or "$" inside a value stays as it is.
std::u16string ExpandEnv(std::u16string_view path)
{
    std::u16string result;
    std::size_t i = 0;
    while (i < path.size()) {
        const char16_t c = path[i];
        if (c == u'%') {
            const std::size_t end = path.find(u'%', i + 1);
            // "%%" and a "%" without a partner are no variable; the "%" is then copied as a plain
            // character, as in "100%".
            if (end != std::u16string_view::npos && end > i + 1) {
                const auto value = Environment(path.substr(i + 1, end - i - 1), true);
                result += value ? std::u16string_view(*value) : path.substr(i, end - i + 1);
                i = end + 1;
                continue;
            }
        } else if (c == u'$') {
            const bool braced = i + 1 < path.size() && path[i + 1] == u'{';
            const std::size_t start = i + (braced ? 2 : 1);
            std::size_t end = start;
            // A name cannot begin with a digit, so "$1" leaves end at start and the "$" is copied
            // as it is.
            if (end < path.size() && IsNameStart(path[end]))
                while (end < path.size() && IsNameChar(path[end]))
                    ++end;
            if (end > start && (!braced || (end < path.size() && path[end] == u'}'))) {
                // For "${HOME}" at position 0, start is 2, end is 6 and stop is 7, past the brace;
                // for "$HOME" they are 1, 5 and 5.
                const std::size_t stop = braced ? end + 1 : end;
                const auto value = Environment(path.substr(start, end - start), false);
                result += value ? std::u16string_view(*value) : path.substr(i, stop - i);
                i = stop;
                continue;
            }
        }
        result += c;
        ++i;
    }
    return GetLongPathName(result);
}

std::u16string GetLongPathName(std::u16string_view path)
{
    return std::u16string(path);
}

std::u16string GetSpecialFolderLocation(std::int32_t csidl)
{
    fs::path folder;
    switch (csidl) {
    case CSIDL_APPDATA:
        folder = TXdgFolders::ConfigHome();
        break;
    case CSIDL_PERSONAL:
        folder = TXdgFolders::UserDir("DOCUMENTS");
        break;
    case CSIDL_DESKTOP:
        folder = TXdgFolders::UserDir("DESKTOP");
        break;
    default:
        return {};
    }
    return FromPath(WithoutTrailingDelimiter(FromPath(folder)));
}
} // namespace TFileUtils
