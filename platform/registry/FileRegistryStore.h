#pragma once

#include "platform/registry/IRegistryStore.h"
#include "platform/registry/RegistryHive.h"

#include <filesystem>

// The registry store of the desktop: per root a small file "Fileverb/registry.txt" under a data
// folder, $XDG_DATA_HOME (default ~/.local/share) for the current user and a system-wide folder for
// all users, where only root may write. Every operation reads the file afresh; every change rewrites
// it whole. AssociationChanged writes the root's association of the extension out for the desktop
// (or removes it when the root holds none) under the same data folder.
class TFileRegistryStore : public IRegistryStore
{
public:
    struct TFolders
    {
        std::filesystem::path currentUser;
        std::filesystem::path allUsers;
    };

    explicit TFileRegistryStore(TFolders folders);

    // $XDG_DATA_HOME when it is an absolute path, else ~/.local/share; /usr/local/share.
    static TFolders DefaultFolders();
    static std::filesystem::path StoreFile(const std::filesystem::path& dataFolder);

    const TFolders& Folders() const noexcept { return m_folders; }

    bool KeyExists(TRegistryRoot root, std::u16string_view key) const override;
    std::optional<std::u16string> ReadString(TRegistryRoot root, std::u16string_view key,
                                             std::u16string_view name) const override;
    void WriteString(TRegistryRoot root, std::u16string_view key, std::u16string_view name,
                     std::u16string_view value) override;
    bool DeleteKey(TRegistryRoot root, std::u16string_view key) override;
    std::vector<std::u16string> KeyNames(TRegistryRoot root) const override;
    void AssociationChanged(TRegistryRoot root, std::u16string_view ext) override;

private:
    const std::filesystem::path& DataFolder(TRegistryRoot root) const;
    TRegistryHive Load(TRegistryRoot root) const;
    void Save(TRegistryRoot root, const TRegistryHive& hive);

    TFolders m_folders;
};
