#include "receive/Tsavemail.h"

#include "base/Exception.h"
#include "common/TfileutilsShell.h"
#include "common/TutilitySystemError.h"
#include "platform/stream/MemoryStream.h"
#include "system/FileSystem.h"
#include "system/StagedFile.h"
#include "system/SystemError.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {
constexpr int kNamesPerSecond = 1000;

fs::path MakeFolder(std::u16string_view dir)
{
    if (dir.find(u'\0') != std::u16string_view::npos)
        throw EInOutError(u"フォルダー名が正しくありません。");
    std::error_code ec;
    const fs::path folder = fs::absolute(TFileUtils::ToPath(dir), ec);
    if (!ec)
        fs::create_directories(folder, ec);
    if (ec)
        throw EInOutError(u"フォルダー \"" + std::u16string(dir) + u"\" を作成できません。"
                          + TUtility::GetErrorMessage(static_cast<std::uint32_t>(ec.value())));
    return folder;
}

// The bytes as a new file through the staged save, which has them on the disk before the name appears;
// false when the name is taken. Nothing is ever replaced. A mail is the user's to read only, as mail
// delivered to a maildir is.
bool WriteNewFile(const fs::path& path, std::string_view bytes)
{
    if (TFileSystem::Exists(path))
        return false;
    TStagedFile file(path, TStagedFile::TStagedMode::smPrivate);
    file.Write(bytes);
    try {
        file.Commit(false);
    } catch (const ESystemError& e) {
        if (e.Error() == EEXIST)
            return false;
        throw;
    }
    return true;
}

std::string Number(int n, int digits)
{
    char text[16];
    std::snprintf(text, sizeof text, "%0*d", digits, n);
    return text;
}
} // namespace

std::u16string TSaveMail::Save(std::u16string_view dir, TDateTime time, const TMemoryStream& stream)
{
    const fs::path folder = MakeFolder(dir);
    const std::u16string stamp = FormatDateTime(u"yyyymmddhhnnss", time);
    for (int n = 1; n <= kNamesPerSecond; ++n) {
        const fs::path path = folder / TFileUtils::ToPath(stamp + TFileUtils::FromPath(Number(n, 4)) + u".eml");
        if (WriteNewFile(path, stream.Memory()))
            return TFileUtils::FromPath(path);
    }
    return {};
}

void TSaveMail::Backup(std::u16string_view dir, const TMemoryStream& msg)
{
    const fs::path folder = MakeFolder(dir);
    // the unique temporary name holds the backup's name while it is written
    const fs::path reserved = TFileUtils::ToPath(TFileUtils::CreateTempFileName(TFileUtils::FromPath(folder), u""));
    const fs::path stem = reserved.parent_path() / reserved.stem();
    bool written = false;
    try {
        for (int n = 0; !written; ++n) {
            if (n > kNamesPerSecond)
                throw EInOutError(u"フォルダー \"" + TFileUtils::FromPath(folder)
                                  + u"\" にバックアップを作成できません。");
            const fs::path backup = n == 0 ? fs::path(stem.string() + ".EML")
                                           : fs::path(stem.string() + "-" + std::to_string(n) + ".EML");
            written = WriteNewFile(backup, msg.Memory());
        }
    } catch (...) {
        std::error_code ignored;
        fs::remove(reserved, ignored);
        throw;
    }
    std::error_code ignored;
    fs::remove(reserved, ignored);
}
