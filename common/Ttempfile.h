#pragma once

#include <memory>
#include <string>
#include <string_view>

// A temporary file that is deleted when the last reference goes.
class ITempFile
{
public:
    virtual ~ITempFile() = default;
    virtual std::u16string GetFileName() const = 0;
};

class TTempFile : public ITempFile
{
public:
    explicit TTempFile(std::u16string fileName);
    // Deletes the file; a file that is gone already or cannot be deleted is left alone.
    ~TTempFile() override;
    TTempFile(const TTempFile&) = delete;
    TTempFile& operator=(const TTempFile&) = delete;

    std::u16string GetFileName() const override { return m_fileName; }

private:
    std::u16string m_fileName;
};

namespace TUtility {
// The temporary folder as the environment names it ($TMPDIR and its kin, else /tmp), also when it is
// unusable, for the messages that tell of it.
std::u16string TempFolderText();
// A new empty file "tmp<unique>.tmp" in the temporary folder, mode 0600; with an extension given,
// "tmp<unique>" followed by it. Raises EInOutError naming the temporary folder, with the system's message,
// when it cannot be made.
std::shared_ptr<ITempFile> CreateTempFile(std::u16string_view ext = {});
// A new empty file "<prefix><unique>.tmp" in the temporary folder, mode 0600 and locked for as long as it
// lives, so that RemoveStaleTempFiles can tell it from one whose process ended. Raises EInOutError.
std::shared_ptr<ITempFile> CreateLockedTempFile(std::string_view prefix);
// Removes the user's files of CreateLockedTempFile with this prefix that no process holds, with the files
// beside them whose names begin with theirs ("<name>-items").
void RemoveStaleTempFiles(std::string_view prefix);
// A copy of sourceFileName made at destFileName, replacing a file there; raises EInOutError, leaving no
// half-made copy, when it cannot be made.
std::shared_ptr<ITempFile> CreateTempFile(std::u16string_view sourceFileName, std::u16string_view destFileName);
} // namespace TUtility
