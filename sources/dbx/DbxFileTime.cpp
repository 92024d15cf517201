/*
 * Decodes eight-byte Windows file times from field bytes and prints them as local time, answering
 * bad input with a fixed text or an empty optional.
 */
#include "sources/dbx/DbxFileTime.h"

#include "sources/dbx/DbxFileRead.h"

#include <cstdio>
#include <ctime>

namespace TOeDbx {
namespace {
constexpr std::uint64_t kTicksPerSecond = 10'000'000;
// seconds from 1601-01-01 to 1970-01-01
constexpr std::int64_t kUnixEpochSeconds = 11'644'473'600;
// Windows reads no file time whose top bit is set, and its calendar ends in the year 30827
constexpr std::uint64_t kLastFileTime = 0x7FFF'FFFF'FFFF'FFFF;
constexpr int kFirstYear = 1601;
constexpr int kLastYear = 30827;
} // namespace

std::string FileTimeToText(std::uint64_t fileTime)
{
    // Fractions of a second are dropped: 116444736010000000 gives 11644473601, less the epoch 1.
    // The quotient stays below 2 * 10^12 for any input, so it can be computed before the range
    // test.
    const std::time_t seconds = static_cast<std::int64_t>(fileTime / kTicksPerSecond) - kUnixEpochSeconds;
    std::tm local{};
    if (fileTime > kLastFileTime || ::localtime_r(&seconds, &local) == nullptr)
        return "Error converting to local time !";
    const int year = local.tm_year + 1900;
    // A file time of 0 falls in 1600 in a zone behind UTC and gets this text.
    if (year < kFirstYear || year > kLastYear)
        return "Error converting to system time !";
    char text[32];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", year, local.tm_mon + 1, local.tm_mday,
                  local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

std::optional<std::uint64_t> FileTimeAt(std::string_view bytes)
{
    if (bytes.size() < 8)
        return std::nullopt;
    // The low half is stored first, the high half four bytes later.
    return std::uint64_t{UInt32At(bytes, 4)} << 32 | UInt32At(bytes, 0);
}
} // namespace TOeDbx
