// Feeds one text to the readers of header and command-line text: the mail-date readers, the fixed date
// forms, the address helpers, the command-line splitter and the file-name cleaner. The input bytes are
// taken two at a time as UTF-16LE code units, so that lone surrogates and any code unit reach them.
#include "common/DateTime.h"
#include "base/Exception.h"
#include "common/TfileutilsShell.h"
#include "common/TmailutilsHeaders.h"
#include "common/TutilityProcess.h"
#include "common/Rfc2822Date.h"
#include "common/Targsparser.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::u16string text;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        text += static_cast<char16_t>(data[i] | (data[i + 1] << 8));

    TDateTime value = 0;
    if (TryRfc2822ToLocalDateTime(text, value))
        (void)FormatDateTime(u"yyyy/mm/dd hh:nn:ss", value);
    (void)TryStrToDateTime(text, value);
    try {
        value = TMailUtils::ConvertDateTime_RFC2822(text);
        (void)TMailUtils::DateToStrRFC2822(value);
    } catch (const EConvertError&) {
    }

    std::vector<std::u16string> addresses;
    TMailUtils::GetMailAddressAll(text, addresses);
    (void)TMailUtils::GetMailName(text);
    (void)TMailUtils::IsMailAddress(text);

    TArgsParser args;
    for (const std::u16string& arg : TUtility::ParseCommandLine(text))
        args.Add(arg);
    (void)args.Get(u"name");
    (void)TFileUtils::GetUsingFileName(text);
    return 0;
}
