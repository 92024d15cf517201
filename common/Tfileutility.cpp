/*
 * Reads files as a whole or as lines; only the line splitting is done here, the other functions
 * passing their work on to TUtility and TFileUtils.
 */
#include "common/Tfileutility.h"

#include "common/TutilityFileBytes.h"
#include "common/TfileutilsShell.h"

namespace TFileUtility {
void ReadLines(const std::filesystem::path& fileName, std::vector<std::string>& lines, int kilobytes)
{
    TBigFileReader reader(fileName, kilobytes);
    // Kept across blocks, because a line may start in one and end in a later one.
    std::string line;
    for (std::string_view block = reader.ReadBlock(); !block.empty(); block = reader.ReadBlock()) {
        while (!block.empty()) {
            const std::size_t end = block.find('\n');
            const std::string_view piece = block.substr(0, end);
            for (std::size_t start = 0; start < piece.size();) {
                const std::size_t cr = piece.find('\r', start);
                line.append(piece.substr(start, cr - start));
                start = cr == std::string_view::npos ? piece.size() : cr + 1;
            }
            if (end == std::string_view::npos)
                break;
            lines.push_back(std::move(line));
            line.clear();
            block.remove_prefix(end + 1);
        }
    }
    // Done even when nothing follows the last line feed: "a\r\nb" gives "a" and "b", "a\n" gives
    // "a" and "", and an empty file gives one empty line.
    lines.push_back(std::move(line));
}

std::string LoadFromFile(std::u16string_view fileName)
{
    return TUtility::LoadFromFile(fileName);
}

bool RemoveFile(std::u16string_view fileName)
{
    return TFileUtils::RemoveFile(fileName, true);
}

std::u16string ExpandEnv(std::u16string_view path)
{
    return TFileUtils::ExpandEnv(path);
}
} // namespace TFileUtility
