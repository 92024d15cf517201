#pragma once

#include "platform/registry/IRegistryStore.h"
#include "platform/registry/RegistryHive.h"

#include <array>

// A registry store in memory, for tests. A root can be made read-only, like the machine's keys for a
// user without administrator rights; the desktop notifications are only recorded.
class TMemoryRegistryStore : public IRegistryStore
{
public:
    struct TNotification
    {
        TRegistryRoot root;
        std::u16string ext;
    };

    bool KeyExists(TRegistryRoot root, std::u16string_view key) const override;
    std::optional<std::u16string> ReadString(TRegistryRoot root, std::u16string_view key,
                                             std::u16string_view name) const override;
    void WriteString(TRegistryRoot root, std::u16string_view key, std::u16string_view name,
                     std::u16string_view value) override;
    bool DeleteKey(TRegistryRoot root, std::u16string_view key) override;
    std::vector<std::u16string> KeyNames(TRegistryRoot root) const override;
    void AssociationChanged(TRegistryRoot root, std::u16string_view ext) override;

    void SetReadOnly(TRegistryRoot root, bool readOnly);
    const std::vector<TNotification>& Notifications() const noexcept { return m_notifications; }

private:
    static std::size_t Index(TRegistryRoot root) { return root == TRegistryRoot::rrCurrentUser ? 0 : 1; }
    void CheckWritable(TRegistryRoot root) const;

    std::array<TRegistryHive, 2> m_hives;
    std::array<bool, 2> m_readOnly{false, false};
    std::vector<TNotification> m_notifications;
};
