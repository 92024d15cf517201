#pragma once

#include <filesystem>
#include <string_view>

// A new file written beside its target and put in the target's place only when it is complete, so that a
// failed write leaves neither a half-written file nor a damaged old one. Until Commit the staged file is
// removed by the destructor.
class TStagedFile
{
public:
    // privateFile gives mode 0600; otherwise the mode of an existing target, or 0666 less the umask.
    // Raises EFOpenError with the system's message when the file cannot be made.
    TStagedFile(std::filesystem::path target, bool privateFile);
    ~TStagedFile();
    TStagedFile(const TStagedFile&) = delete;
    TStagedFile& operator=(const TStagedFile&) = delete;

    // Permission bits of the new file; raises EWriteError.
    void SetMode(unsigned mode);
    // Raises EWriteError.
    void Write(std::string_view bytes);
    // Appends the whole of a file; raises EFOpenError, EReadError or EWriteError.
    void CopyFrom(const std::filesystem::path& source);
    // Puts the file at the target. Without replace an existing target stays and EWriteError is raised.
    void Commit(bool replace);

    // the messages that name a file
    static std::u16string OpenErrorText(const std::filesystem::path& path, int error);
    static std::u16string CreateErrorText(const std::filesystem::path& path, int error);

private:
    void Close();

    std::filesystem::path m_target;
    std::filesystem::path m_staged;
    int m_fd = -1;
    bool m_committed = false;
};
