#pragma once

#include <string>
#include <vector>

// The file name of an attachment from the values of its "CONTENT-DISPOSITION:" header (decoded and
// trimmed as a header map holds them): "filename=", the RFC 2231 "filename*=" and its numbered
// continuations. Empty when the header names no file.
std::u16string GetDispositionFileName(const std::vector<std::u16string>& values);
