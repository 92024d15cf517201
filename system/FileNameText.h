#pragma once

#include <string>
#include <string_view>

// A file name as messages show it. A Linux file name is bytes; each part of it between "/" that is not
// UTF-8 is read as CP932 when all of it reads as that (the names that Windows archives bring), and
// otherwise shows each byte that is no part of UTF-8 as "\xNN".
std::u16string FileNameForDisplay(std::string_view bytes);
// The same for a file name held as text (BytesToUtf16, as the file helpers keep names).
std::u16string FileNameForDisplay(std::u16string_view text);
