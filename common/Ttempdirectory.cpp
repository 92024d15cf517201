#include "common/Ttempdirectory.h"

#include "common/Exception.h"
#include "common/TfileutilsShell.h"
#include "common/TutilitySystemError.h"
#include "common/Utf.h"

#include <cstdlib>

namespace {
// The folder the temporary folders are made in, as the user set it, also when it is unusable.
std::u16string TempFolderText(std::u16string_view directory)
{
    if (!directory.empty())
        return std::u16string(directory);
    for (const char* name : {"TMPDIR", "TMP", "TEMP", "TEMPDIR"}) {
        if (const char* value = std::getenv(name); value != nullptr && *value != '\0')
            return BytesToUtf16(value);
    }
    return u"/tmp";
}
} // namespace

TTempDirectory::TTempDirectory(std::u16string path, bool goTrashBox)
    : m_path(std::move(path))
    , m_goTrashBox(goTrashBox)
{
    if (m_path.empty() || m_path.back() != u'/')
        m_path += u'/';
}

TTempDirectory::~TTempDirectory()
{
    try {
        TFileUtils::RemoveFile(m_path, m_goTrashBox);
    } catch (...) {
        // a folder that cannot be removed stays
    }
}

namespace TUtility {
std::shared_ptr<ITempDirectory> CreateTempDirectory(bool goTrashBox)
{
    return CreateTempDirectory(std::u16string_view(), goTrashBox);
}

std::shared_ptr<ITempDirectory> CreateTempDirectory(std::u16string_view directory, bool goTrashBox)
{
    std::u16string path;
    if (!TFileUtils::CreateTempDirectory(directory, u"", path)) {
        const std::u16string reason = GetLastErrorMessage();
        throw EInOutError(u"一時フォルダ「" + TempFolderText(directory) + u"」に作業用のフォルダを作成できません。("
                          + reason + u")");
    }
    return std::make_shared<TTempDirectory>(std::move(path), goTrashBox);
}
} // namespace TUtility
