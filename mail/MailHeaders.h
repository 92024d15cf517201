#pragma once

#include "mail/Tbasicmail.h"
#include "platform/codepage/CodePageNumber.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

// The header block of a mail or of a MIME part, and what the decoders read from its values.

// The transfer encodings of a body or part.
inline constexpr int teNone = 0;
inline constexpr int teBase64 = 1;
inline constexpr int teQuotedPrintable = 2;
inline constexpr int teUUEncode = 3;

// The header map of the raw lines of one header block (continuation lines included). When decoding
// raises, the user is warned (TMailWarning) and the headers finished before it are returned.
THeaderMap ParseHeaders(std::span<const std::string> lines);
THeaderMap ParseHeaders(std::span<const std::string_view> lines);

// The code page of the "charset=" parameter (51932 read as 20932), 0xFFFF when there is none.
TCodePageNumber GetContentTypeCodePage(const std::vector<std::u16string>& values);
TCodePageNumber GetCodePageOfContentType(std::u16string_view contentType);
// The "boundary=" parameter in its own case (blanks allowed around the "="); empty when there is none.
std::u16string ExtractBoundary(std::u16string_view contentType);
// The media type of a Content-Type text, lower-cased, without its parameters ("text/plain"); empty when
// the text names none.
std::u16string GetMediaType(std::u16string_view contentType);
// The code page in which the bytes of a header block are read, from the code page of its Content-Type.
// A charset that is no superset of ASCII (UTF-16, UTF-32, UTF-7) cannot have written the header, and
// us-ascii says nothing of the 8-bit bytes a header may hold: both leave the code page to detection.
TCodePageNumber GetHeaderCodePage(TCodePageNumber contentTypeCodePage);
// The raw values of one header (upper-case name with its colon) in the lines of a header block, each
// without its name, continuation lines as values of their own.
std::vector<std::string> RawHeaderValues(std::span<const std::string> lines, const std::u16string& key);

// teBase64, teQuotedPrintable, teUUEncode or teNone from the values of "CONTENT-TRANSFER-ENCODING:".
int GetTransferEncoding(const std::vector<std::u16string>& values);
bool IsBase64Encoding(const std::vector<std::u16string>& values);
bool IsQuotedPrintableEncoding(const std::vector<std::u16string>& values);

// The values of a key, or an empty list when the map lacks it; the map is not changed.
const std::vector<std::u16string>& HeaderValues(const THeaderMap& headers, const std::u16string& key);
