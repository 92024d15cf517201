#include "common/Tfileutility.h"

#include "common/FileBytes.h"
#include "common/FileUtils.h"

namespace TFileUtility {
void ReadLines(const std::filesystem::path& fileName, std::vector<std::string>& lines, int kilobytes)
{
    TBigFileReader reader(fileName, kilobytes);
    std::string line;
    char byte = 0;
    while (reader.ReadByte(byte)) {
        if (byte == '\r')
            continue;
        if (byte == '\n') {
            lines.push_back(std::move(line));
            line.clear();
            continue;
        }
        line += byte;
    }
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
