#pragma once

#include <memory>
#include <string>
#include <string_view>

// A temporary folder that is removed with all it holds, or moved to the recycle bin, when the last
// reference goes.
class ITempDirectory
{
public:
    virtual ~ITempDirectory() = default;
    // ends in a path delimiter
    virtual std::u16string GetPath() const = 0;
};

class TTempDirectory : public ITempDirectory
{
public:
    TTempDirectory(std::u16string path, bool goTrashBox);
    ~TTempDirectory() override;
    TTempDirectory(const TTempDirectory&) = delete;
    TTempDirectory& operator=(const TTempDirectory&) = delete;

    std::u16string GetPath() const override { return m_path; }

private:
    std::u16string m_path;
    bool m_goTrashBox;
};

namespace TUtility {
// A new folder with a unique name, mode 0700, in the temporary folder or inside directory. Raises
// EInOutError naming the folder it was to be made in, with the system's message, when it cannot be made.
std::shared_ptr<ITempDirectory> CreateTempDirectory(bool goTrashBox);
std::shared_ptr<ITempDirectory> CreateTempDirectory(std::u16string_view directory, bool goTrashBox);
// a folder name alone would turn into the flag
std::shared_ptr<ITempDirectory> CreateTempDirectory(const char16_t*) = delete;
} // namespace TUtility
