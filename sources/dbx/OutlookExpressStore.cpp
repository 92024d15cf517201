/*
 * Walks down the current user's registry keys from Identities through the default identity to the
 * Outlook Express settings, and gives up at the first key that is missing. The overload without a
 * store does the same over a newly made memory store.
 */
#include "sources/dbx/OutlookExpressStore.h"

#include "base/Exception.h"
#include "platform/registry/IRegistryStore.h"
#include "platform/registry/MemoryRegistryStore.h"

#include <optional>

std::u16string GetOutlookExpressStoreRoot(const IRegistryStore& registry)
{
    constexpr TRegistryRoot root = TRegistryRoot::rrCurrentUser;
    try {
        std::u16string key = u"Identities";
        if (!registry.KeyExists(root, key))
            return {};
        const std::u16string userId = registry.ReadString(root, key, u"Default User ID").value_or(u"");
        for (const char16_t* name : {userId.c_str(), u"Software", u"Microsoft", u"Outlook Express", u"5.0"}) {
            // Each step makes the key one level longer: Identities, then Identities\ID, then
            // Identities\ID\Software and so on.
            key += u'\\';
            key += name;
            if (!registry.KeyExists(root, key))
                return {};
        }
        return registry.ReadString(root, key, u"Store Root").value_or(u"");
    } catch (const Exception&) {
        return {};
    }
}

std::u16string GetOutlookExpressStoreRoot()
{
    return GetOutlookExpressStoreRoot(TMemoryRegistryStore());
}
