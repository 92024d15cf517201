#include "common/TutilityFileBytes.h"

#include "common/Exception.h"
#include "common/FileOperations.h"
#include "common/TfileutilsShell.h"
#include "common/TutilityConversion.h"
#include "common/TutilitySystemError.h"
#include "common/StagedFile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace TUtility {
std::string LoadFromFile(std::u16string_view fileName)
{
    const std::filesystem::path path = TFileUtils::ToPath(fileName);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw EFOpenError(TStagedFile::OpenErrorText(path, errno));
    std::string bytes;
    const int error = TFileOperations::ReadAll(fd, bytes);
    ::close(fd);
    if (error != 0)
        throw EReadError(GetErrorMessage(static_cast<std::uint32_t>(error)));
    return bytes;
}

std::u16string LoadFromFile(std::u16string_view fileName, TCodePageNumber codePage)
{
    return ToUnicode(LoadFromFile(fileName), codePage);
}

void SaveToFile(std::u16string_view fileName, std::string_view bytes)
{
    TStagedFile file(TFileUtils::ToPath(fileName), false);
    file.Write(bytes);
    file.Commit(true);
}

void SaveToFile(std::u16string_view fileName, std::u16string_view text, TCodePageNumber codePage)
{
    SaveToFile(fileName, UnicodeToAnsi(text, codePage));
}
} // namespace TUtility
