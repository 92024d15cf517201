#pragma once

#include <cstdint>

// A Windows code-page number, as stored in projects and used throughout the mail decoders.
using TCodePageNumber = std::uint16_t;

// Not yet determined: decoders then detect the code page from the bytes.
inline constexpr TCodePageNumber cpUndetermined = 0xFFFF;
// The system's ANSI code page. The users are Japanese shops whose spreadsheets expect Shift_JIS.
inline constexpr TCodePageNumber cpAnsi = 932;
