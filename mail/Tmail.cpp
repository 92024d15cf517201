#include "mail/Tmail.h"

#include "common/TutilityConversion.h"
#include "common/TutilityText.h"
#include "common/Tstringutility.h"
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

std::string Concatenate(std::span<const std::string> lines, std::string_view separator = {},
                        std::size_t limit = std::string::npos)
{
    std::string joined;
    for (const std::string& line : lines) {
        if (joined.size() >= limit)
            break;
        joined += line;
        joined += separator;
    }
    return joined;
}

TCodePageNumber DetectedUnlessKnown(TCodePageNumber codePage, std::string_view encoded)
{
    return codePage == cpUndetermined ? TUtility::CheckCharset(encoded, kDetectBytes) : codePage;
}

// Depth first in mail order: the first text/plain part that has no disposition; failing that at a level,
// its first text/html part.
bool ChooseBody(const std::vector<TMailMultipart>& parts, std::vector<std::u16string>& body)
{
    std::optional<std::size_t> html;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const TMailMultipart& part = parts[i];
        if (part.GetHeaders().contains(kDisposition))
            continue;
        const std::u16string type = TMailText::AnsiLowerCase(part.GetContentType());
        if (type.find(u"text/plain") != type.npos) {
            body = part.GetBody();
            return true;
        }
        if (!html && type.find(u"text/html") != type.npos)
            html = i;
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
        if (!part.GetAttachedFileName().empty())
            names.push_back(part.GetAttachedFileName());
        else
            CollectAttachedFileNames(part.GetParts(), names);
    }
}
} // namespace

TMail::TMail(std::span<const std::string> lines, TCodePageNumber codePage, std::u16string attachmentFolder)
    : m_codePage(codePage)
    , m_attachmentFolder(std::move(attachmentFolder))
{
    Parse(lines);
}

TMail::TMail(TStream& stream, TCodePageNumber codePage, std::u16string attachmentFolder)
    : TMail(TStringUtility::StreamToLines(stream), codePage, std::move(attachmentFolder))
{
}

void TMail::Parse(std::span<const std::string> lines)
{
    const auto headerEnd = std::ranges::find_if(lines, [](const std::string& line) { return line.empty(); });
    const std::size_t headerCount = static_cast<std::size_t>(headerEnd - lines.begin());
    const std::size_t bodyStart = std::min(headerCount + 1, lines.size());
    const std::span<const std::string> headerBlock = lines.first(headerCount);

    m_headers = ParseHeaders(headerBlock);
    const std::vector<std::u16string>& contentTypes = m_headers[kContentType];
    const std::u16string contentType = TMailText::AnsiLowerCase(TUtility::Join(contentTypes, u" "));
    m_codePage = GetCodePageOfContentType(contentType);

    m_boundary = ExtractBoundary(TUtility::Join(contentTypes, u""));
    if (!m_boundary.empty())
        ParseMultipartBody(lines, bodyStart, contentType);
    else if (contentType.empty() || contentType.find(u"text/") != contentType.npos)
        ParseTextBody(lines.subspan(bodyStart));
    else
        ParseNonTextBody(lines.subspan(bodyStart));

    m_headerLines.reserve(headerBlock.size());
    for (const std::string& line : headerBlock)
        m_headerLines.push_back(TCharNkfConv::DecodeHeader(line, m_codePage));
}

void TMail::ParseTextBody(std::span<const std::string> body)
{
    // the code page detected here serves this body only
    const int encoding = GetTransferEncoding(HeaderValues(m_headers, kTransferEncoding));
    if (encoding == teBase64) {
        const std::string encoded = Concatenate(body);
        const TCodePageNumber codePage = DetectedUnlessKnown(m_codePage, encoded);
        m_body = TMailText::SplitListText(TCharNkfConv::ToUnicode(TCharNkfConv::DecodeBase64(encoded), codePage));
    } else if (encoding == teQuotedPrintable) {
        const std::string encoded = Concatenate(body, "\r\n");
        const TCodePageNumber codePage = DetectedUnlessKnown(m_codePage, encoded);
        m_body = TStringUtility::SplitLines(
            TCharNkfConv::ToUnicode(TCharNkfConv::DecodeQuotedPrintable(encoded), codePage));
    } else {
        const TCodePageNumber codePage = m_codePage == cpUndetermined
            ? DetectedUnlessKnown(m_codePage, Concatenate(body, {}, kDetectBytes))
            : m_codePage;
        m_body.reserve(body.size());
        for (const std::string& line : body)
            m_body.push_back(TCharNkfConv::ToUnicode(line, codePage));
    }
}

void TMail::ParseMultipartBody(std::span<const std::string> lines, std::size_t bodyStart,
                               std::u16string_view contentType)
{
    std::vector<std::string_view> preamble;
    std::size_t index = bodyStart;
    while (index < lines.size()) {
        const std::string& line = lines[index];
        if (TMailText::IsCloseDelimiter(line, m_boundary))
            break;
        if (TMailText::IsOpenDelimiter(line, m_boundary)) {
            m_parts.push_back(TMailMultipart::Parse(lines, m_boundary, index, m_attachmentFolder));
            continue;
        }
        if (m_parts.empty())
            preamble.push_back(line);
        ++index;
    }

    const std::size_t semicolon = contentType.find(u';');
    const std::u16string_view mediaType
        = semicolon == contentType.npos ? std::u16string_view() : contentType.substr(0, semicolon);
    bool chosen = false;
    if (mediaType == u"multipart/report") {
        if (!m_parts.empty()) {
            m_body = m_parts.front().GetBody();
            chosen = true;
        }
    } else {
        chosen = ChooseBody(m_parts, m_body);
    }
    if (!chosen) {
        for (const std::string_view line : preamble)
            m_body.push_back(TCharNkfConv::ToUnicode(line, m_codePage));
    }
    CollectAttachedFileNames(m_parts, m_attachedFileNames);
}

void TMail::ParseNonTextBody(std::span<const std::string> body)
{
    const auto disposition = m_headers.find(kDisposition);
    if (disposition == m_headers.end())
        return;
    const std::u16string name = GetDispositionFileName(disposition->second);
    m_attachedFileNames.push_back(name);
    if (m_attachmentFolder.empty())
        return;
    // a single attachment is Base64 unless it says x-uuencode
    if (GetTransferEncoding(HeaderValues(m_headers, kTransferEncoding)) == teUUEncode) {
        TSaveAttachedFileUu writer(name, m_attachmentFolder);
        for (const std::string& line : body)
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
    return m_headerLines;
}

std::u16string TMail::GetHeaderText() const
{
    std::vector<std::u16string> entries;
    for (const std::u16string& line : m_headerLines) {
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
    return std::make_unique<TMailAddressList>(GetHeaderValue(headerName));
}

std::u16string TMail::GetHeaderValue(std::u16string_view headerName) const
{
    return TUtility::Join(HeaderValues(m_headers, TMailText::AnsiUpperCase(headerName)), u"");
}
