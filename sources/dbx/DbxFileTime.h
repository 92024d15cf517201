#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace TOeDbx {
// A Windows file time (100-nanosecond steps since 1601-01-01 UTC) as the local "yyyy/mm/dd hh:nn:ss"
// of the process's time zone. A time outside the calendar of Windows gives one of the two English
// failure texts in place of the date; never raises.
std::string FileTimeToText(std::uint64_t fileTime);
// The little-endian file time at the start of a field's bytes; nothing when they are too few for one.
std::optional<std::uint64_t> FileTimeAt(std::string_view bytes);
} // namespace TOeDbx
