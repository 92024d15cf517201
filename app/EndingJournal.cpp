/*
 * Records on disk what the ending of a run has to do and completes it at a later start if the run
 * died. The constructor writes the journal under a .new name, locks it, syncs it and renames it to
 * .journal; Finish deletes it while the lock is still held. CompleteLeftOver takes each journal
 * whose lock is free, renames the staged CSV files, then hands over the mail files, and removes
 * the journal last. Device and inode numbers tell it which files are still the ones written down,
 * so work already done is skipped.
 */
#include "app/EndingJournal.h"

#include "base/Exception.h"
#include "common/TfileutilsShell.h"
#include "base/Utf.h"
#include "orderdb/Tcsvsavefile.h"
#include "system/FileDescriptor.h"
#include "system/FileIo.h"
#include "system/FileLock.h"
#include "system/FileNameText.h"
#include "system/FileSystem.h"
#include "system/SystemError.h"
#include "system/XdgFolders.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// Parse takes nothing from a journal that starts with another field, and CompleteLeftOver then
// removes it without acting on it.
constexpr std::string_view kHeader = "tovren ending 1";
constexpr std::string_view kEnd = "end";
constexpr std::string_view kSuffix = ".journal";
constexpr std::string_view kNewSuffix = ".new";

// a file as it was written down: its name and which file it was
struct TFileId
{
    fs::path path;
    dev_t device = 0;
    ino_t inode = 0;
};

// staged[i] belongs at targets[i], so both lists must have the same length. complete is set only
// when the end field was read.
struct TContent
{
    std::vector<TFileId> staged;
    std::vector<fs::path> targets;
    std::optional<TEndingJournal::TTask> task;
    std::vector<TFileId> mails;
    bool complete = false;
};

// Uses lstat, so a symbolic link is identified as itself and not as the file it points to. On
// false, errno holds the reason and id is unchanged.
bool Identify(const fs::path& path, TFileId& id)
{
    struct stat info
    {
    };
    if (::lstat(path.c_str(), &info) != 0)
        return false;
    id = {path, info.st_dev, info.st_ino};
    return true;
}

// still the file written down
bool IsSame(const TFileId& id)
{
    TFileId now;
    return Identify(id.path, now) && now.device == id.device && now.inode == id.inode;
}

// Fields end with a NUL, which no file name holds.
void Put(std::string& out, std::string_view field)
{
    out += field;
    out += '\0';
}

// Writes path, device and inode in the order in which TReader::Id reads them.
void PutId(std::string& out, const TFileId& id)
{
    Put(out, id.path.native());
    Put(out, std::to_string(id.device));
    Put(out, std::to_string(id.inode));
}

// Takes the journal apart field by field. The fields are views into the bytes given, which must
// outlive them; false means the text ended early or a number could not be read.
class TReader
{
public:
    explicit TReader(std::string_view bytes)
        : m_rest(bytes)
    {
    }
    bool Next(std::string_view& field)
    {
        const std::size_t end = m_rest.find('\0');
        // A last field without its NUL is refused, so a name cut short is not taken for a whole
        // one.
        if (end == std::string_view::npos)
            return false;
        field = m_rest.substr(0, end);
        m_rest.remove_prefix(end + 1);
        return true;
    }
    template <typename T> bool Number(T& value)
    {
        std::string_view field;
        return Next(field) && std::from_chars(field.data(), field.data() + field.size(), value).ec == std::errc();
    }
    bool Id(TFileId& id)
    {
        std::string_view field;
        if (!Next(field))
            return false;
        id.path = fs::path(std::string(field));
        return Number(id.device) && Number(id.inode);
    }

private:
    std::string_view m_rest;
};

// The fields kHeader, csv, /d/o.tmp, 5, 77, /d/o.csv, end give one staged file with device 5 and
// inode 77, its target /d/o.csv and complete true. An unknown or broken record stops the reading
// with complete still false.
TContent Parse(std::string_view bytes)
{
    TContent content;
    TReader reader(bytes);
    std::string_view field;
    if (!reader.Next(field) || field != kHeader)
        return content;
    while (reader.Next(field)) {
        if (field == kEnd) {
            content.complete = true;
            break;
        }
        if (field == "csv") {
            TFileId staged;
            std::string_view target;
            if (!reader.Id(staged) || !reader.Next(target))
                break;
            // Added only once both parts were read, which keeps the two lists in step.
            content.staged.push_back(staged);
            content.targets.emplace_back(std::string(target));
        } else if (field == "task") {
            TEndingJournal::TTask task;
            std::string_view folder;
            if (!reader.Number(task.type) || !reader.Next(folder))
                break;
            task.folder = BytesToUtf16(folder);
            content.task = task;
        } else if (field == "mail") {
            TFileId mail;
            if (!reader.Id(mail))
                break;
            content.mails.push_back(mail);
        } else {
            break;
        }
    }
    return content;
}

[[noreturn]] void RaiseJournalError(int error)
{
    throw ESystemError(u"変換処理の終了処理の記録を書き込めません。", error);
}

bool HasSuffix(const fs::path& path, std::string_view suffix)
{
    return path.filename().native().ends_with(suffix);
}

// Collects the names first, so that the caller can delete files without disturbing the walk. A
// folder that is missing or cannot be read gives an empty list at once.
std::vector<fs::path> FilesEndingIn(const fs::path& folder, std::string_view suffix)
{
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (HasSuffix(it->path(), suffix))
            files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// the locks of the journal's CSV files, or none when another run holds one of them; a file whose folder
// is gone needs none
std::optional<std::vector<std::unique_ptr<TFileLock>>> LockTargets(const std::vector<fs::path>& targets)
{
    std::vector<std::unique_ptr<TFileLock>> locks;
    for (const fs::path& target : targets) {
        std::unique_ptr<TFileLock> lock = TFileLock::TryLock(TCsvSaveFile::LockPath(target), true);
        // errno has to be read right after TryLock. Returning here also drops the locks taken so
        // far, so that no target stays blocked by a journal left for later.
        if (!lock && errno == EWOULDBLOCK)
            return std::nullopt;
        if (lock) {
            lock->RemoveWhenReleased();
            locks.push_back(std::move(lock));
        }
    }
    return locks;
}

// Renames what is still staged.
void PutInPlace(const TContent& content)
{
    // If a run with two files died after the first rename, the first staged path is gone and is
    // skipped, and only the second is renamed here.
    for (std::size_t i = 0; i < content.staged.size(); ++i) {
        const TFileId& staged = content.staged[i];
        const fs::path& target = content.targets[i];
        if (!IsSame(staged))
            continue; // put in place already, or no longer ours
        if (::rename(staged.path.c_str(), target.c_str()) != 0) {
            throw ESystemError(u"前回の変換処理で書き込んだファイル \"" + PathText(target)
                                   + u"\" を置き換えられないため、変換処理を開始できません。",
                               errno);
        }
        // Asks for the rename to reach the disk before the caller removes the journal that could
        // repeat it.
        TFileSystem::SyncFolder(target.parent_path());
    }
}

void Handle(const TContent& content, std::vector<std::u16string>& log)
{
    if (!content.task)
        return;
    std::vector<std::u16string> mails;
    for (const TFileId& mail : content.mails) {
        // A mail file that was moved, deleted or replaced since is left out.
        if (IsSame(mail))
            mails.push_back(TFileUtils::FromPath(mail.path));
    }
    TConvertAfterTask task(content.task->type, content.task->folder);
    // A failure here is only logged: the caller removes the journal all the same, so the handling
    // is not tried again.
    if (!task.Execute({mails, 0})) {
        log.push_back(u"終了処理に失敗したファイルがあります。");
        log.push_back(task.GetErrorText());
    }
}
} // namespace

TEndingJournal::TEndingJournal(const std::vector<TRename>& renames, const std::optional<TTask>& task,
                               const TConvertedFiles& mails)
{
    const fs::path folder = Folder();
    // without a home folder nothing can be kept for the next start
    if (folder.empty())
        return;
    std::string bytes;
    Put(bytes, kHeader);
    for (const TRename& rename : renames) {
        TFileId staged;
        // A staged file must exist, or the journal could not promise its rename. A missing mail
        // file further down is merely left out.
        if (!Identify(rename.staged, staged))
            RaiseJournalError(errno);
        Put(bytes, "csv");
        PutId(bytes, staged);
        Put(bytes, rename.target.native());
    }
    if (task) {
        Put(bytes, "task");
        Put(bytes, std::to_string(task->type));
        Put(bytes, Utf16ToBytes(task->folder));
        for (const std::u16string mail : mails) {
            TFileId id;
            if (Identify(TFileUtils::ToPath(mail), id)) {
                Put(bytes, "mail");
                PutId(bytes, id);
            }
        }
    }
    // Written last, as the mark that makes Parse accept the journal as whole.
    Put(bytes, kEnd);

    std::error_code error;
    fs::create_directories(folder, error);
    if (error)
        RaiseJournalError(error.value());
    // made under a name of its own and locked before it takes the name the next start looks for
    for (;;) {
        // mkostemps fills in the six X and needs the length of the suffix behind them, so a name
        // may be ending-aB3xY9.new, later ending-aB3xY9.journal.
        std::string pattern = (folder / ("ending-XXXXXX" + std::string(kNewSuffix))).native();
        TFileDescriptor fd(::mkostemps(pattern.data(), static_cast<int>(kNewSuffix.size()), O_CLOEXEC));
        if (!fd.IsOpen())
            RaiseJournalError(errno);
        const fs::path made = pattern;
        struct stat info
        {
        };
        // Between creating the file and locking it, another process in CompleteLeftOver may lock
        // and delete it. The link count, read once the lock is held, shows that, and the loop
        // makes a new file.
        if (::flock(fd.Get(), LOCK_EX) != 0 || ::fstat(fd.Get(), &info) != 0)
            RaiseJournalError(errno);
        if (info.st_nlink == 0)
            continue; // a start took it for a leftover
        m_lock = std::make_unique<TFileLock>(std::move(fd), made);
        break;
    }
    const fs::path made = m_lock->Path();
    m_path = made;
    m_path.replace_extension(kSuffix);
    // Removes the unfinished file before raising; the lock goes with m_lock as the constructor is
    // left.
    const auto fail = [&](int failure) {
        ::unlink(made.c_str());
        RaiseJournalError(failure);
    };
    if (const int written = TFileIo::WriteAll(m_lock->Get(), bytes); written != 0)
        fail(written);
    // The contents must be on disk before the file gets the name that the next start acts on.
    if (::fsync(m_lock->Get()) != 0)
        fail(errno);
    // The lock belongs to the open file and not to its name, so it holds through the rename.
    if (::rename(made.c_str(), m_path.c_str()) != 0)
        fail(errno);
    // If the new name cannot be made to last, the journal is taken back, since the caller gets an
    // exception and a later start must not carry out its work.
    if (const int synced = TFileSystem::SyncFolder(folder); synced != 0) {
        ::unlink(m_path.c_str());
        RaiseJournalError(synced);
    }
}

TEndingJournal::~TEndingJournal() = default;

void TEndingJournal::Finish()
{
    // Deleted before the lock is released; the other way round, another start could lock the
    // journal in between and carry it out again. A second call does nothing, as m_lock is null.
    if (m_lock && ::unlink(m_path.c_str()) == 0)
        TFileSystem::SyncFolder(m_path.parent_path());
    m_lock.reset();
}

fs::path TEndingJournal::Folder()
{
    const fs::path data = TXdgFolders::DataHome();
    return data.empty() ? data : data / "Brenlow" / "TovrenR" / "endings";
}

std::vector<std::u16string> TEndingJournal::CompleteLeftOver()
{
    std::vector<std::u16string> log;
    const fs::path folder = Folder();
    if (folder.empty())
        return log;
    // journals that a run was still writing when it ended: nothing of them was done
    for (const fs::path& path : FilesEndingIn(folder, kNewSuffix)) {
        // Getting the lock means that no live run is writing the file, since a writer keeps its
        // lock.
        if (const std::unique_ptr<TFileLock> lock = TFileLock::TryLock(path, false))
            lock->Remove();
    }
    for (const fs::path& path : FilesEndingIn(folder, kSuffix)) {
        // Held until this journal is dealt with, so two starts cannot finish the same one.
        const std::unique_ptr<TFileLock> lock = TFileLock::TryLock(path, false);
        if (!lock)
            continue; // its run is still going, or another start finished it
        std::string bytes;
        if (TFileIo::ReadAll(lock->Get(), bytes) != 0)
            continue;
        const TContent content = Parse(bytes);
        if (content.complete) {
            const std::optional<std::vector<std::unique_ptr<TFileLock>>> targets = LockTargets(content.targets);
            if (!targets)
                continue;
            // The CSV files come first, so mail files are handled only once their orders are in
            // place. An exception here skips the Remove below, and the journal stays for another
            // try.
            PutInPlace(content);
            log.push_back(u"前回中断した変換処理の終了処理を行いました。");
            Handle(content, log);
        }
        // Reached by incomplete journals too: without the end field no rename had begun, so there
        // is nothing to finish.
        lock->Remove();
        TFileSystem::SyncFolder(folder);
    }
    return log;
}
