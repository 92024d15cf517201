#include "common/Tfileutility.h"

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
} // namespace TFileUtility
