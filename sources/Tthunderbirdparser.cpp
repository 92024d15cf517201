/*
 * Adapts the mbox reader to Thunderbird in two ways: it tells whether a mail's status header marks
 * it as deleted, and it finds the mail folder of the user's first profile. Both work without
 * stored state, and a missing status header, folder or setting gives a plain default instead of an
 * error.
 */
#include "sources/Tthunderbirdparser.h"

#include "common/AsciiCase.h"
#include "base/Exception.h"
#include "common/TfileutilsShell.h"
#include "common/Tmeminifile.h"
#include "system/XdgFolders.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

namespace {
constexpr std::string_view kStatusHeader = "X-Mozilla-Status:";
constexpr std::uint32_t kDeleted = 0x0008;

// Skips the header name and one character after it, then takes four bits per digit:
// "X-Mozilla-Status: 0009" gives 9, which has the bit 8 of kDeleted set. A line that ends at the
// colon gives 0, so its mail counts as not deleted.
std::uint32_t StatusValue(std::string_view line)
{
    std::uint32_t value = 0;
    const std::size_t from = kStatusHeader.size() + 1;
    for (std::size_t i = from; i < line.size(); ++i)
        value = (value << 4)
            + static_cast<std::uint32_t>(std::max(TAsciiCase::HexDigitValue(static_cast<unsigned char>(line[i])), 0));
    return value;
}

// Where the Thunderbird of this desktop keeps its profiles, in the order looked at.
std::array<fs::path, 3> ThunderbirdFolders()
{
    const fs::path home = TXdgFolders::Home();
    return {home / ".thunderbird", home / ".var/app/org.mozilla.Thunderbird/.thunderbird",
            home / "snap/thunderbird/common/.thunderbird"};
}
} // namespace

TThunderbirdParser::~TThunderbirdParser() = default;

bool TThunderbirdParser::IsValidMail(const std::vector<std::string>& lines)
{
    for (const std::string& line : lines) {
        if (line.starts_with(kStatusHeader))
            return (StatusValue(line) & kDeleted) == 0;
    }
    return true;
}

std::u16string TThunderbirdParser::GetDefaultMailFolder()
{
    // With an empty home the candidate paths would be relative and would be looked up in the
    // current directory.
    if (TXdgFolders::Home().empty())
        return {};
    // The first folder that has a profiles.ini decides: if that file cannot be read or names no
    // path, the result is empty and the later folders are not tried.
    for (const fs::path& folder : ThunderbirdFolders()) {
        std::error_code error;
        const fs::path profiles = folder / "profiles.ini";
        if (!fs::is_regular_file(profiles, error))
            continue;
        std::u16string value;
        try {
            value = TMemIniFile(profiles).ReadString(u"Profile0", u"Path", u"");
        } catch (const Exception&) {
            return {};
        }
        if (value.empty())
            return {};
        // A Path of "abc.default" under ~/.thunderbird leads to ~/.thunderbird/abc.default/Mail; a
        // slash already at the end of the value is not doubled.
        std::u16string mail = TFileUtils::FromPath(folder) + u'/' + value;
        if (mail.back() != u'/')
            mail += u'/';
        mail += u"Mail";
        return fs::is_directory(TFileUtils::ToPath(mail), error) ? mail : std::u16string();
    }
    return {};
}
