/*
 * Ties the life of a temporary folder to a shared reference: CreateTempDirectory makes the folder
 * on disk and hands its path to a TTempDirectory, whose destructor removes it.
 */
#include "common/Ttempdirectory.h"

#include "base/Exception.h"
#include "common/TfileutilsShell.h"
#include "common/Ttempfile.h"
#include "common/TutilitySystemError.h"

TTempDirectory::TTempDirectory(std::u16string path, bool goTrashBox)
    : m_path(std::move(path))
    , m_goTrashBox(goTrashBox)
{
    // Lets a caller append a name directly: "/tmp/ab" becomes "/tmp/ab/".
    if (m_path.empty() || m_path.back() != u'/')
        m_path += u'/';
}

TTempDirectory::~TTempDirectory()
{
    // An exception that left a destructor would end the program.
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
        // Read before the text is built, as those calls could change the last error.
        const std::u16string reason = GetLastErrorMessage();
        throw EInOutError(u"一時フォルダ「" + (directory.empty() ? TempFolderText() : std::u16string(directory))
                          + u"」に作業用のフォルダを作成できません。(" + reason + u")");
    }
    return std::make_shared<TTempDirectory>(std::move(path), goTrashBox);
}
} // namespace TUtility
