#include "platform/codepage/Tcodepageconverter.h"

// placeholder until the iconv conversion lands
namespace TCodePageConverter
{
std::u16string AnsiToUTF16(std::string_view, TCodePageNumber) { return {}; }
std::string UTF16ToAnsi(std::u16string_view, TCodePageNumber) { return {}; }
bool IsKnownCodePage(TCodePageNumber) { return false; }
} // namespace TCodePageConverter
