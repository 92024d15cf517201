#pragma once

#include <string>

namespace TLinkExtention {
// Where the icon of a file type comes from.
struct TIconInfo
{
    std::u16string IconFile;
    int IconIndex = 0;

    bool operator==(const TIconInfo&) const = default;
};
} // namespace TLinkExtention
