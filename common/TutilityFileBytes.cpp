/*
 * Moves whole files between disk and memory, as raw bytes or as text in a code page. The text
 * overloads only convert and hand over to the byte overloads, so opening, staging and error
 * translation exist once. Failures from the system layer leave here as exceptions that tell
 * opening from reading or writing.
 */
#include "common/TutilityFileBytes.h"

#include "base/Exception.h"
#include "common/TfileutilsShell.h"
#include "common/TutilityConversion.h"
#include "common/TutilitySystemError.h"
#include "system/FileDescriptor.h"
#include "system/FileIo.h"
#include "system/StagedFile.h"
#include "system/SystemError.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>

namespace TUtility {
std::string LoadFromFile(std::u16string_view fileName)
{
    const std::filesystem::path path = TFileUtils::ToPath(fileName);
    const TFileDescriptor fd = TFileDescriptor::Open(path, O_RDONLY);
    if (!fd.IsOpen())
        throw EFOpenError(u"ファイル \"" + PathText(path) + u"\" を開けません。" + SystemErrorText(errno));
    std::string bytes;
    if (const int error = TFileIo::ReadAll(fd.Get(), bytes); error != 0)
        throw EReadError(GetErrorMessage(static_cast<std::uint32_t>(error)));
    return bytes;
}

std::u16string LoadFromFile(std::u16string_view fileName, TCodePageNumber codePage)
{
    return ToUnicode(LoadFromFile(fileName), codePage);
}

void SaveToFile(std::u16string_view fileName, std::string_view bytes)
{
    // Held in an optional so that creation and writing sit in separate try blocks, one raising
    // EFOpenError and the other EWriteError, while the object lives across both.
    std::optional<TStagedFile> file;
    try {
        file.emplace(TFileUtils::ToPath(fileName));
    } catch (const ESystemError& e) {
        throw EFOpenError(e.Message());
    }
    try {
        file->Write(bytes);
        file->Commit();
    } catch (const ESystemError& e) {
        throw EWriteError(e.Message());
    }
}

void SaveToFile(std::u16string_view fileName, std::u16string_view text, TCodePageNumber codePage)
{
    SaveToFile(fileName, UnicodeToAnsi(text, codePage));
}
} // namespace TUtility
