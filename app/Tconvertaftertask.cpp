/*
 * Applies one chosen action to the file of each converted mail: move, trash or delete. Execute
 * goes through the paths one at a time, gathers those that failed and turns them into message
 * lines, which GetErrorText joins afterwards. The messages belong to the latest Execute only.
 */
#include "app/Tconvertaftertask.h"

#include "app/EndingTestPoint.h"
#include "base/Exception.h"
#include "system/FileNameText.h"
#include "system/FileSystem.h"
#include "common/TfileutilsShell.h"
#include "common/TutilityText.h"
#include "mail/MailText.h"

#include <filesystem>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace {
bool Exists(const std::u16string& path)
{
    return !path.empty() && TFileSystem::Exists(TFileUtils::ToPath(path));
}

bool IsFolder(const std::u16string& path)
{
    std::error_code error;
    // symlink_status does not follow a link, so a link to a folder is not taken for a folder. On
    // an error the answer is false.
    return fs::is_directory(fs::symlink_status(TFileUtils::ToPath(path), error));
}

} // namespace

TAfterTaskType IntToAfterTaskType(int value)
{
    // attNone is not kept: -1 becomes 0 just as 5 does, so a caller that means "no task" must test
    // for it before converting.
    return value == attRecycleBin || value == attDelete ? value : attMoveToFolder;
}

TConvertAfterTask::TConvertAfterTask(TAfterTaskType type, std::u16string folder)
    : m_type(type)
    , m_folder(std::move(folder))
{
}

bool TConvertAfterTask::Execute(const TConvertAfterTaskArgs& args)
{
    m_errors.clear();
    std::vector<std::u16string> failed;
    for (auto file = args.ConvertedFiles.begin(); file != args.ConvertedFiles.end(); ++file) {
        const std::u16string path = *file;
        bool done = true;
        switch (m_type) {
        case attMoveToFolder:
            done = MoveToFolder(path);
            break;
        case attRecycleBin:
            done = Exists(path) && TFileUtils::RemoveFile(path, true);
            break;
        case attDelete:
            // a mail is a file: a folder of that name is never deleted with what it holds
            done = Exists(path) && !IsFolder(path) && TFileUtils::RemoveFile(path, false);
            break;
        // Any other type leaves the file alone and counts it as done.
        default:
            break;
        }
        if (!done)
            failed.push_back(path);
        // Reached for failed files too; the number is 1 after the first file.
        TEndingTestPoint::Reach("handled", static_cast<int>(file.Index()) + 1);
    }
    if (!failed.empty()) {
        // One heading, then one line per failed file: two failures give three entries. With no
        // failure the list stays empty, which makes the result true.
        m_errors.push_back(u"終了処理に失敗したファイルがあります。");
        for (const std::u16string& path : failed)
            m_errors.push_back(FileNameForDisplay(path));
    }
    return m_errors.empty();
}

std::u16string TConvertAfterTask::GetDescription() const
{
    switch (m_type) {
    case attMoveToFolder:
        return u"変換したファイルを " + FileNameForDisplay(m_folder) + u" に移動する";
    case attRecycleBin:
        return u"変換したファイルをごみ箱に移動する";
    case attDelete:
        return u"変換したファイルを削除する";
    default:
        throw Exception(u"");
    }
}

std::u16string TConvertAfterTask::GetErrorText() const
{
    return TMailText::Trim(TUtility::Join(m_errors, u"\n"));
}

bool TConvertAfterTask::operator==(const IConvertAfterTask& other) const
{
    // Another kind of task gives a null pointer and so compares unequal. The folder counts for
    // every type, even for attDelete, which does not use it.
    const auto* task = dynamic_cast<const TConvertAfterTask*>(&other);
    return task != nullptr && task->m_type == m_type && task->m_folder == m_folder;
}

// The folder is made with its missing parents when needed; a file of the same name there is never
// replaced, so that file fails and stays where it is.
bool TConvertAfterTask::MoveToFolder(const std::u16string& path) const
{
    // With an empty folder text each file fails before Move is called.
    return Exists(path) && !m_folder.empty() && TFileUtils::Move(path, m_folder);
}
