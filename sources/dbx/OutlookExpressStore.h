#pragma once

#include <string>

class IRegistryStore;

// The folder Outlook Express keeps its DBX files in, as the current user's default identity names it,
// environment variables left as they stand; empty when any key or the value is missing. Never raises.
std::u16string GetOutlookExpressStoreRoot(const IRegistryStore& registry);
// This desktop keeps no Outlook Express identities, so the folder is never found here.
std::u16string GetOutlookExpressStoreRoot();
