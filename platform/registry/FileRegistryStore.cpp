/*
 * Keeps each registry root as one text file and turns every operation into a fresh load of that
 * file into a hive, a lookup or change in memory, and, for changes, a save of the whole hive.
 * Nothing but the folder paths is held between calls, so edits made to the file elsewhere show up
 * in the next call. AssociationChanged goes the other way: it reads the association back out of
 * the hive and mirrors it to the desktop files.
 */
#include "platform/registry/FileRegistryStore.h"

#include "base/Utf.h"
#include "platform/registry/DesktopExport.h"
#include "platform/registry/RegistryClasses.h"
#include "platform/registry/WholeFile.h"
#include "system/XdgFolders.h"

TFileRegistryStore::TFileRegistryStore(TFolders folders)
    : m_folders(std::move(folders))
{
}

TFileRegistryStore::TFolders TFileRegistryStore::DefaultFolders()
{
    TFolders folders;
    folders.currentUser = TXdgFolders::DataHome();
    folders.allUsers = "/usr/local/share";
    return folders;
}

std::filesystem::path TFileRegistryStore::StoreFile(const std::filesystem::path& dataFolder)
{
    return dataFolder / "Fileverb" / "registry.txt";
}

const std::filesystem::path& TFileRegistryStore::DataFolder(TRegistryRoot root) const
{
    return root == TRegistryRoot::rrCurrentUser ? m_folders.currentUser : m_folders.allUsers;
}

TRegistryHive TFileRegistryStore::Load(TRegistryRoot root) const
{
    const std::filesystem::path file = StoreFile(DataFolder(root));
    const std::optional<std::string> text = TWholeFile::Read(file);
    // A missing file counts as an empty root, so the first write can start from nothing. The path
    // is passed along so that an error about malformed text can name the file.
    return text ? TRegistryHive::Load(*text, Utf8ToUtf16(file.string())) : TRegistryHive();
}

void TFileRegistryStore::Save(TRegistryRoot root, const TRegistryHive& hive)
{
    TWholeFile::Write(StoreFile(DataFolder(root)), hive.Save());
}

bool TFileRegistryStore::KeyExists(TRegistryRoot root, std::u16string_view key) const
{
    return Load(root).KeyExists(key);
}

std::optional<std::u16string> TFileRegistryStore::ReadString(TRegistryRoot root, std::u16string_view key,
                                                             std::u16string_view name) const
{
    return Load(root).ReadString(key, name);
}

void TFileRegistryStore::WriteString(TRegistryRoot root, std::u16string_view key, std::u16string_view name,
                                     std::u16string_view value)
{
    TRegistryHive hive = Load(root);
    hive.WriteString(key, name, value);
    Save(root, hive);
}

bool TFileRegistryStore::DeleteKey(TRegistryRoot root, std::u16string_view key)
{
    TRegistryHive hive = Load(root);
    // Nothing is saved when no key matched, so a delete that finds nothing neither creates nor
    // rewrites the file.
    if (!hive.DeleteKey(key))
        return false;
    Save(root, hive);
    return true;
}

std::vector<std::u16string> TFileRegistryStore::KeyNames(TRegistryRoot root) const
{
    return Load(root).KeyNames();
}

void TFileRegistryStore::AssociationChanged(TRegistryRoot root, std::u16string_view ext)
{
    const TRegistryHive hive = Load(root);
    const std::u16string prefix = TRegistryClasses::Prefix(root);
    // A missing value and an empty one both read as an empty text here. For the current user,
    // ".txt" is looked up as "\Software\Classes\.txt"; the hive drops the leading separator.
    const auto read = [&](const std::u16string& key) { return hive.ReadString(prefix + key, u"").value_or(u""); };

    TDesktopAssociation association;
    association.ext = ext;
    association.progId = read(std::u16string(ext));
    // With an empty progId the lookups below would land on "Shell\open\command" directly under the
    // classes, which belongs to no type.
    if (!association.progId.empty()) {
        association.command = read(association.progId + TRegistryClasses::kOpenCommandKey);
        association.description = read(association.progId);
        const std::u16string icon = read(association.progId + TRegistryClasses::kDefaultIconKey);
        // Cuts the icon index off: "app.ico,3" gives "app.ico". Without a comma, find returns npos
        // and substr keeps the whole text.
        association.iconFile = icon.substr(0, icon.find(u','));
    }
    // The command is still empty when the extension has no progId, so that case also ends in the
    // removal.
    if (TDesktopExport::SplitCommand(association.command).empty())
        TDesktopExport::Remove(DataFolder(root), ext);
    else
        TDesktopExport::Write(DataFolder(root), association);
}
