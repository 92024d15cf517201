#include "common/Ttempfile.h"

#include "common/Exception.h"
#include "common/TfileutilsShell.h"
#include "common/TutilitySystemError.h"
#include "system/StagedFile.h"
#include "common/Utf.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

TTempFile::TTempFile(std::u16string fileName)
    : m_fileName(std::move(fileName))
{
}

TTempFile::~TTempFile()
{
    ::unlink(TFileUtils::ToPath(m_fileName).c_str());
}

namespace TUtility {
std::u16string TempFolderText()
{
    for (const char* name : {"TMPDIR", "TMP", "TEMP", "TEMPDIR"}) {
        if (const char* value = std::getenv(name); value != nullptr && *value != '\0')
            return BytesToUtf16(value);
    }
    return u"/tmp";
}

std::shared_ptr<ITempFile> CreateTempFile(std::u16string_view ext)
{
    const auto fail = [](int error) {
        throw EInOutError(u"一時フォルダ「" + TempFolderText() + u"」に一時ファイルを作成できません。("
                          + GetErrorMessage(static_cast<std::uint32_t>(error)) + u")");
    };
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
    if (ec)
        fail(ec.value());
    const std::string suffix = ext.empty() ? std::string(".tmp") : Utf16ToUtf8(ext);
    std::string pattern = (folder / ("tmpXXXXXX" + suffix)).string();
    const int fd = ::mkostemps(pattern.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
    if (fd < 0)
        fail(errno);
    ::close(fd);
    return std::make_shared<TTempFile>(BytesToUtf16(pattern));
}

std::shared_ptr<ITempFile> CreateTempFile(std::u16string_view sourceFileName, std::u16string_view destFileName)
{
    TStagedFile copy(TFileUtils::ToPath(destFileName), TStagedFile::TStagedMode::smPrivate);
    copy.CopyFrom(TFileUtils::ToPath(sourceFileName));
    copy.Commit();
    return std::make_shared<TTempFile>(std::u16string(destFileName));
}
} // namespace TUtility
