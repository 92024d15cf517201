#pragma once

#include "system/FileDescriptor.h"

#include <cstdint>
#include <filesystem>
#include <string_view>

// The one safe way to write a whole file: the bytes go into a new file beside the target, which takes the
// target's place by a rename only when it is complete and on disk. Until Commit has renamed it the target
// is untouched; an object destroyed before (a failure, an exception) removes its staged file, so nothing
// stray is left behind.
//
//     TStagedFile file(target);      // ESystemError when the file cannot be made
//     file.Write(bytes);             // ESystemError, e.g. "No space left on device"
//     file.Commit();                 // flush, rename, flush the folder
//
// A symbolic link at the target stays a link: the file it names is written, also when it does not exist
// yet. A target that may not be written (read-only, or on a read-only file system) is refused as writing
// it in place would be, although the rename could replace it; so is one that is no plain file (EISDIR for a
// folder, EINVAL for a device or a pipe), and so is a link that another user put in a shared folder (see
// TFileSystem::FollowLinks). While it is written the staged file may be read by the user only; when it is
// flushed it gets the permission bits of the file it replaces, 0666 less the umask for a new one, or 0600
// when private.
class TStagedFile
{
public:
    enum class TStagedMode
    {
        smKeep,
        smPrivate
    };

    // Raises ESystemError "ファイル "<target>" を作成できません。<reason>".
    explicit TStagedFile(std::filesystem::path target, TStagedMode mode = TStagedMode::smKeep);
    ~TStagedFile();
    TStagedFile(const TStagedFile&) = delete;
    TStagedFile& operator=(const TStagedFile&) = delete;

    // The file that Commit replaces: the target with its links followed.
    const std::filesystem::path& Target() const noexcept { return m_target; }

    // Each raises ESystemError "ファイル "<target>" に書き込めません。<reason>".
    void Write(std::string_view bytes);
    // Appends the whole of a file.
    void CopyFrom(const std::filesystem::path& source);
    void SetMode(unsigned mode);
    // Puts the bytes on disk and closes the staged file; nothing can be written after it. For files that
    // go in place together: flush them all first, then commit them, so that a late failure is rare.
    void Flush();
    // Flushes the file (when Flush has not), renames it over the target and flushes the folder. Without
    // replace an existing target stays and the error is EEXIST. Raises ESystemError; a failure before the
    // rename leaves the target as it was. A failure to flush the folder is raised too, although the new
    // file is then in place, because it might not survive a crash.
    void Commit(bool replace = true);

    // From now on a staged file that Commit has not renamed stays on disk when the object goes, for a caller
    // that wrote down where it is and puts it in place later.
    void Keep() noexcept { m_kept = true; }

    // the file being written, until Commit renames it
    const std::filesystem::path& StagedPath() const noexcept { return m_staged; }
    // Whether a name is one that a staged file of the target gets.
    static bool IsStagedName(const std::filesystem::path& target, const std::filesystem::path& name);
    // Removes the user's staged files of the target that an ended process left behind. Only for a target
    // that nobody else can be writing meanwhile (its writer holds a lock on it).
    static void RemoveStaleCopies(const std::filesystem::path& target);

private:
    [[noreturn]] void RaiseWriteError(int error) const;

    std::filesystem::path m_target;
    std::filesystem::path m_staged;
    TFileDescriptor m_fd;
    unsigned m_mode = 0600;
    // the bytes written, and those of them whose write-back has begun
    std::uint64_t m_written = 0;
    std::uint64_t m_writtenBack = 0;
    bool m_flushed = false;
    bool m_committed = false;
    bool m_kept = false;
};
