/*
 * Finds an image that can serve as an icon: the given file if it is an existing image, else one of
 * the same name beside it, else an empty path.
 */
#include "platform/registry/DesktopIcon.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {
constexpr std::array<std::string_view, 9> kImageSuffixes{".png", ".svg", ".svgz", ".xpm", ".ico",
                                                         ".bmp", ".jpg", ".jpeg", ".gif"};
constexpr std::array<std::string_view, 4> kSiblingSuffixes{".png", ".svg", ".ico", ".xpm"};

bool IsImage(const std::filesystem::path& file)
{
    std::string suffix = file.extension().string();
    // Lets ".PNG" match the lower-case list.
    std::transform(suffix.begin(), suffix.end(), suffix.begin(),
                   [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
    return std::find(kImageSuffixes.begin(), kImageSuffixes.end(), suffix) != kImageSuffixes.end();
}

bool IsFile(const std::filesystem::path& file)
{
    std::error_code error;
    return std::filesystem::is_regular_file(file, error);
}
} // namespace

namespace TDesktopIcon {
std::filesystem::path ImageFile(const std::filesystem::path& iconFile)
{
    if (iconFile.empty())
        return {};
    // A missing image ends the search; siblings are tried just for other kinds of file.
    if (IsImage(iconFile))
        return IsFile(iconFile) ? iconFile : std::filesystem::path();
    for (const std::string_view suffix : kSiblingSuffixes) {
        // For "app.exe" this tries app.png, app.svg, app.ico and app.xpm, and the first that
        // exists wins.
        std::filesystem::path sibling = iconFile;
        sibling.replace_extension(suffix);
        if (IsFile(sibling))
            return sibling;
    }
    return {};
}
} // namespace TDesktopIcon
