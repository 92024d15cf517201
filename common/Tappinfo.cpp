#include "common/Tappinfo.h"

#include "base/Exception.h"
#include "common/Tkappinfo.h"

namespace TAppInfo {
const std::array<const char16_t*, 12> KeyWordStr = {
    u"Comments",        u"CompanyName",      u"FileDescription", u"FileVersion", u"InternalName",   u"LegalCopyright",
    u"LegalTrademarks", u"OriginalFilename", u"PrivateBuild",    u"ProductName", u"ProductVersion", u"SpecialBuild",
};

std::u16string GetVersionInfo(TVerResourceKey keyWord)
{
    // the first eleven keys are the values of the generated version information, in the same order
    if (keyWord == TVerResourceKey::vrSpecialBuild)
        return {};
    try {
        return TkAppInfo().GetValue(static_cast<int>(keyWord));
    } catch (const Exception&) {
        // a program built without a version carries no values
        return {};
    }
}
} // namespace TAppInfo
