/*
 * Holds one hive per root in an array and forwards each operation to the hive that Index picks.
 * Changes pass a per-root read-only flag first, which raises the exception before the hive is
 * touched. Association changes are only appended to a list, whatever the flag says.
 */
#include "platform/registry/MemoryRegistryStore.h"

#include "platform/registry/ERegistryException.h"

bool TMemoryRegistryStore::KeyExists(TRegistryRoot root, std::u16string_view key) const
{
    return m_hives[Index(root)].KeyExists(key);
}

std::optional<std::u16string> TMemoryRegistryStore::ReadString(TRegistryRoot root, std::u16string_view key,
                                                               std::u16string_view name) const
{
    return m_hives[Index(root)].ReadString(key, name);
}

void TMemoryRegistryStore::WriteString(TRegistryRoot root, std::u16string_view key, std::u16string_view name,
                                       std::u16string_view value)
{
    CheckWritable(root);
    m_hives[Index(root)].WriteString(key, name, value);
}

bool TMemoryRegistryStore::DeleteKey(TRegistryRoot root, std::u16string_view key)
{
    // Looked up before the permission check, so deleting a missing key in a read-only root returns
    // false instead of raising. An empty key counts as existing and therefore does reach the
    // check.
    if (!m_hives[Index(root)].KeyExists(key))
        return false;
    CheckWritable(root);
    return m_hives[Index(root)].DeleteKey(key);
}

std::vector<std::u16string> TMemoryRegistryStore::KeyNames(TRegistryRoot root) const
{
    return m_hives[Index(root)].KeyNames();
}

void TMemoryRegistryStore::AssociationChanged(TRegistryRoot root, std::u16string_view ext)
{
    m_notifications.push_back(TNotification{root, std::u16string(ext)});
}

void TMemoryRegistryStore::SetReadOnly(TRegistryRoot root, bool readOnly)
{
    m_readOnly[Index(root)] = readOnly;
}

void TMemoryRegistryStore::CheckWritable(TRegistryRoot root) const
{
    if (m_readOnly[Index(root)])
        throw ERegistryException(u"レジストリに書き込む権限がありません。");
}
