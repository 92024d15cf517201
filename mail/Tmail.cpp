/*
 * Parses a whole MIME mail inside the constructor and then serves the results from its fields.
 * Parse splits headers from body at the first empty line, settles code page, boundary and media
 * type from Content-Type, and sends the body to one of three methods: multipart, text or non-text.
 * These fill m_body, m_parts and m_attachedFileNames, and attachments may be written to disk while
 * the constructor runs. The raw header bytes are kept because header lines are decoded on demand
 * and address lists are read before their encoded words are decoded.
 */
#include "mail/Tmail.h"

#include "common/TutilityConversion.h"
#include "common/TutilityText.h"
#include "common/Tstringutility.h"
#include "mail/MailAddressSyntax.h"
#include "mail/MailHeaders.h"
#include "mail/MailText.h"
#include "mail/Tattachedfileparser.h"
#include "mail/Tcharnkfconv.h"
#include "mail/Tsaveattachedfilebase64.h"
#include "mail/Tsaveattachedfileuu.h"

#include <algorithm>
#include <optional>

namespace {
constexpr std::int32_t kDetectBytes = 102400;

const std::u16string kContentType = u"CONTENT-TYPE:";
const std::u16string kDisposition = u"CONTENT-DISPOSITION:";
const std::u16string kTransferEncoding = u"CONTENT-TRANSFER-ENCODING:";

// The separator also follows the last line. The limit is tested before a line is added and lines
// are never cut, so with limit 10, no separator and lines of 6 bytes the result is 12 bytes long.
std::string Concatenate(std::span<const std::string_view> lines, std::string_view separator = {},
                        std::size_t limit = std::string::npos)
{
    std::string joined;
    for (const std::string_view line : lines) {
        if (joined.size() >= limit)
            break;
        joined += line;
        joined += separator;
    }
    return joined;
}

TCodePageNumber DetectedUnlessKnown(TCodePageNumber codePage, std::string_view encoded)
{
    return codePage == cpUndetermined ? TCharNkfConv::CheckCharset(encoded) : codePage;
}

bool IsAttachment(const TMailMultipart& part)
{
    const auto disposition = part.GetHeaders().find(kDisposition);
    return disposition != part.GetHeaders().end() && IsAttachmentDisposition(disposition->second);
}

// Depth first in mail order: the first plain text part (one without Content-Type is plain text) that is
// no attachment; failing that at a level, its first text/html part.
bool ChooseBody(const std::vector<TMailMultipart>& parts, std::vector<std::u16string>& body)
{
    // An html part is just remembered while the loop goes on, because a later plain text part must
    // win: for html, then plain, index 0 is noted but part 1 becomes the body. A nested group that
    // yields a body, even html, ends the search at once.
    std::optional<std::size_t> html;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const TMailMultipart& part = parts[i];
        if (IsAttachment(part))
            continue;
        if (part.IsText()) {
            if (GetMediaType(part.GetContentType()) != u"text/html") {
                body = part.GetBody();
                return true;
            }
            if (!html)
                html = i;
        }
        if (!part.GetParts().empty() && ChooseBody(part.GetParts(), body))
            return true;
    }
    if (!html)
        return false;
    body = parts[*html].GetBody();
    return true;
}

void CollectAttachedFileNames(const std::vector<TMailMultipart>& parts, std::vector<std::u16string>& names)
{
    for (const TMailMultipart& part : parts) {
        // A part with a name is listed as a whole; names inside it are not looked for.
        if (!part.GetAttachedFileName().empty())
            names.push_back(part.GetAttachedFileName());
        else
            CollectAttachedFileNames(part.GetParts(), names);
    }
}
} // namespace

TMail::TMail(std::span<const std::string> lines, TCodePageNumber codePage, std::u16string attachmentFolder)
    : TMail(std::vector<std::string_view>(lines.begin(), lines.end()), codePage, std::move(attachmentFolder))
{
}

TMail::TMail(std::span<const std::string_view> lines, TCodePageNumber codePage, std::u16string attachmentFolder)
    : m_codePage(codePage)
    , m_attachmentFolder(std::move(attachmentFolder))
{
    Parse(lines);
}

TMail::TMail(TStream& stream, TCodePageNumber codePage, std::u16string attachmentFolder)
    : TMail(TStringUtility::StreamToLines(stream), codePage, std::move(attachmentFolder))
{
}

void TMail::Parse(std::span<const std::string_view> lines)
{
    const auto headerEnd = std::ranges::find_if(lines, [](std::string_view line) { return line.empty(); });
    const std::size_t headerCount = static_cast<std::size_t>(headerEnd - lines.begin());
    // Skips the empty line itself; the minimum covers a mail without one. Five lines with the
    // third empty give headerCount 2 and bodyStart 3; three lines with none empty give 3 and 3, an
    // empty body.
    const std::size_t bodyStart = std::min(headerCount + 1, lines.size());
    const std::span<const std::string_view> headerBlock = lines.first(headerCount);

    m_headers = ParseHeaders(headerBlock);
    m_rawHeaderLines.assign(headerBlock.begin(), headerBlock.end());
    const std::vector<std::u16string>& contentTypes = m_headers[kContentType];
    // Lower case serves the code page and the media type; the boundary below is taken from the
    // original spelling, since delimiters are case-sensitive.
    const std::u16string contentType = TMailText::AnsiLowerCase(TUtility::Join(contentTypes, u" "));
    m_codePage = GetCodePageOfContentType(contentType);

    m_boundary = ExtractBoundary(TUtility::Join(contentTypes, u""));
    const std::u16string mediaType = GetMediaType(contentType);
    // The boundary decides first, whatever the media type says. An empty media type counts as
    // text.
    if (!m_boundary.empty())
        ParseMultipartBody(lines, bodyStart, mediaType);
    else if (mediaType.empty() || mediaType.starts_with(u"text/"))
        ParseTextBody(lines.subspan(bodyStart));
    else
        ParseNonTextBody(lines.subspan(bodyStart));

    // decoded when first asked for, but through the library at once, as the library may be switched off later
    if (TCharNkfConv::IsUseNkf())
        DecodeHeaderLines();
}

void TMail::DecodeHeaderLines() const
{
    // Filled apart and moved in at the end, so a failure midway leaves m_headerLines unset rather
    // than half full.
    std::vector<std::u16string> lines;
    lines.reserve(m_rawHeaderLines.size());
    for (const std::string& line : m_rawHeaderLines)
        lines.push_back(TCharNkfConv::DecodeHeader(line, GetHeaderCodePage(m_codePage)));
    m_headerLines = std::move(lines);
}

void TMail::ParseTextBody(std::span<const std::string_view> body)
{
    // the code page detected here serves this body only
    const int encoding = GetTransferEncoding(HeaderValues(m_headers, kTransferEncoding));
    if (encoding == teBase64) {
        // Line breaks carry no data in Base64, so the lines are joined bare. Decoding comes before
        // ToUnicode because the bytes of one character may be spread over two lines.
        const std::string encoded = Concatenate(body);
        const TCodePageNumber codePage = DetectedUnlessKnown(m_codePage, encoded);
        m_body = TMailText::SplitListText(TCharNkfConv::ToUnicode(TCharNkfConv::DecodeBase64(encoded), codePage));
    } else if (encoding == teQuotedPrintable) {
        // In quoted-printable a line break is text unless a "=" precedes it, so the breaks cut off
        // earlier are put back for the decoder.
        const std::string encoded = Concatenate(body, "\r\n");
        const TCodePageNumber codePage = DetectedUnlessKnown(m_codePage, encoded);
        m_body = TStringUtility::SplitLines(
            TCharNkfConv::ToUnicode(TCharNkfConv::DecodeQuotedPrintable(encoded), codePage));
    } else {
        // The test out here spares the joining when the code page is known. One code page is
        // sought for the whole body, as a short line alone gives little to go by; if it stays
        // 0xFFFF, ToUnicodeLines detects line by line.
        const TCodePageNumber codePage = m_codePage == cpUndetermined
            ? DetectedUnlessKnown(m_codePage, Concatenate(body, {}, kDetectBytes))
            : m_codePage;
        m_body = TCharNkfConv::ToUnicodeLines(body, codePage);
    }
}

void TMail::ParseMultipartBody(std::span<const std::string_view> lines, std::size_t bodyStart,
                               std::u16string_view mediaType)
{
    std::vector<std::string_view> preamble;
    std::size_t index = bodyStart;
    while (index < lines.size()) {
        const std::string_view line = lines[index];
        if (TMailText::IsCloseDelimiter(line, m_boundary))
            break;
        if (TMailText::IsOpenDelimiter(line, m_boundary)) {
            // Parse has to move index past the part it reads: the continue skips the increment
            // below, and an unmoved index would loop forever.
            m_parts.push_back(TMailMultipart::Parse(lines, m_boundary, index, m_attachmentFolder));
            continue;
        }
        // Lines before the first part are kept as a fallback body; stray lines after it are
        // dropped.
        if (m_parts.empty())
            preamble.push_back(line);
        ++index;
    }

    bool chosen = false;
    // A report's first part is its readable text, and it is taken as it is, without the attachment
    // and html tests of ChooseBody.
    if (mediaType == u"multipart/report") {
        if (!m_parts.empty()) {
            m_body = m_parts.front().GetBody();
            chosen = true;
        }
    } else {
        chosen = ChooseBody(m_parts, m_body);
    }
    // Also reached when the delimiters never occur; all body lines are then preamble and become
    // the body.
    if (!chosen) {
        for (const std::string_view line : preamble)
            m_body.push_back(TCharNkfConv::ToUnicode(line, m_codePage));
    }
    CollectAttachedFileNames(m_parts, m_attachedFileNames);
}

void TMail::ParseNonTextBody(std::span<const std::string_view> body)
{
    const auto disposition = m_headers.find(kDisposition);
    // Without Content-Disposition the content is neither named nor written, and m_body stays
    // empty.
    if (disposition == m_headers.end())
        return;
    const std::u16string name = GetDispositionFileName(disposition->second);
    m_attachedFileNames.push_back(name);
    if (m_attachmentFolder.empty())
        return;
    // a single attachment is Base64 unless it says x-uuencode
    if (GetTransferEncoding(HeaderValues(m_headers, kTransferEncoding)) == teUUEncode) {
        TSaveAttachedFileUu writer(name, m_attachmentFolder);
        for (const std::string_view line : body)
            writer.WriteRawLine(line);
        writer.Finish();
    } else {
        TSaveAttachedFileBase64 writer(name, m_attachmentFolder);
        writer.WriteRawLine(Concatenate(body));
        writer.Finish();
    }
}

THeaderMap TMail::GetHeaders() const
{
    return m_headers;
}

std::vector<std::u16string> TMail::GetBody() const
{
    return m_body;
}

std::u16string TMail::GetBoundary() const
{
    return m_boundary;
}

std::vector<std::u16string> TMail::GetAttachedFileNames() const
{
    return m_attachedFileNames;
}

std::vector<std::u16string> TMail::GetAllTextLines() const
{
    std::vector<std::u16string> lines = m_body;
    for (const TMailMultipart& part : m_parts) {
        const std::vector<std::u16string> partLines = part.GetAllTextLines();
        lines.insert(lines.end(), partLines.begin(), partLines.end());
    }
    return lines;
}

std::u16string TMail::GetBodyText() const
{
    return TUtility::Join(m_body, u"\r\n");
}

const std::vector<std::u16string>& TMail::GetHeaderLines() const
{
    if (!m_headerLines)
        DecodeHeaderLines();
    return *m_headerLines;
}

std::u16string TMail::GetHeaderText() const
{
    std::vector<std::u16string> entries;
    for (const std::u16string& line : GetHeaderLines()) {
        // A line that begins with a space or tab continues the previous one and keeps that
        // character, so "Subject: a" and " b" give "Subject: a b". A folded line at the very top
        // has nothing to join and stands alone.
        const bool folded = !line.empty() && (line.front() == u' ' || line.front() == u'\t');
        if (folded && !entries.empty())
            entries.back() += line;
        else
            entries.push_back(line);
    }
    std::u16string text;
    for (const std::u16string& entry : entries)
        text += entry + u"\r\n";
    return text;
}

std::unique_ptr<TMailAddressList> TMail::GetAddressList(std::u16string_view headerName) const
{
    const std::vector<std::string> values = RawHeaderValues(m_rawHeaderLines, TMailText::AnsiUpperCase(headerName));
    // a header that a derived mail added has no raw lines: its decoded value is all there is
    if (values.empty())
        return std::make_unique<TMailAddressList>(GetHeaderValue(headerName));
    // the list is read before its encoded words are decoded, so that a comma or a quote in a decoded
    // name stays in that name
    const TCodePageNumber codePage = GetHeaderCodePage(m_codePage);
    std::u16string text;
    for (const std::string& value : values)
        text += TMailText::Trim(TCharNkfConv::ToUnicodeKeepingEncodedWords(value, codePage));
    auto list = std::make_unique<TMailAddressList>();
    for (TMailAddressItem item : MailAddressSyntax::ParseAddressList(text)) {
        item.SetName(TCharNkfConv::DecodeEncodedWords(item.GetName()));
        list->Add(std::move(item));
    }
    return list;
}

std::u16string TMail::GetHeaderValue(std::u16string_view headerName) const
{
    // The map's keys are upper-cased, so the name asked for is too before the lookup.
    return TUtility::Join(HeaderValues(m_headers, TMailText::AnsiUpperCase(headerName)), u"");
}
