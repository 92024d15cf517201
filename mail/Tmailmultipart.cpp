/*
 * Turns the raw lines of a multipart mail into a tree of parts. Parse reads one part's headers,
 * then picks one path: attachment, text body, nested multipart, or skipping. Every path moves the
 * same index forward and stops at a delimiter line or at the end of the lines, which is how a
 * parent knows where its next child begins. Nested parts recurse through ParseNested, which
 * extends a chain of enclosing boundaries so that an inner part cannot run past the end of an
 * outer one. GetAllTextLines later walks the finished tree.
 */
#include "mail/Tmailmultipart.h"

#include "common/TutilityText.h"
#include "common/Tstringutility.h"
#include "mail/MailHeaders.h"
#include "mail/MailText.h"
#include "mail/Tattachedfileparser.h"
#include "mail/Tcharnkfconv.h"
#include "mail/Tsaveattachedfilebase64.h"
#include "mail/Tsaveattachedfilenon.h"
#include "mail/Tsaveattachedfileuu.h"

#include <algorithm>
#include <memory>

namespace {
// Keys for looking up the header map: upper case and with the colon, since the lookup uses them
// exactly as written here.
const std::u16string kContentType = u"CONTENT-TYPE:";
const std::u16string kDisposition = u"CONTENT-DISPOSITION:";
const std::u16string kTransferEncoding = u"CONTENT-TRANSFER-ENCODING:";

std::unique_ptr<TSaveAttachedFile> MakeWriter(int transferEncoding, const std::u16string& name,
                                              const std::u16string& folder)
{
    if (transferEncoding == teBase64)
        return std::make_unique<TSaveAttachedFileBase64>(name, folder);
    if (transferEncoding == teUUEncode)
        return std::make_unique<TSaveAttachedFileUu>(name, folder);
    // Any encoding other than Base64 and uuencode ends up here, including a missing header.
    return std::make_unique<TSaveAttachedFileNon>(name, folder);
}

std::u16string FileNamePart(const std::u16string& path)
{
    const std::size_t slash = path.rfind(u'/');
    // "out/a.txt" gives "a.txt"; a path without a slash is returned whole.
    return slash == path.npos ? path : path.substr(slash + 1);
}
} // namespace

TMailMultipart::TMailMultipart(std::size_t firstLine, std::u16string boundary)
    : m_boundary(std::move(boundary))
    , m_firstLine(firstLine)
{
}

bool TMailMultipart::IsDelimiterLine(std::span<const std::string> lines, std::u16string_view boundary,
                                     std::size_t index)
{
    // The end of the lines counts as a delimiter, so the scanning loops need no bounds check of
    // their own and may test an index past the end.
    if (index >= lines.size())
        return true;
    const std::string_view line = lines[index];
    // Wraps the single line in a span of one element, hence index 0, so that the matching rule
    // exists only once.
    return IsDelimiterLine(std::span<const std::string_view>(&line, 1), boundary, 0);
}

bool TMailMultipart::IsDelimiterLine(std::span<const std::string_view> lines, std::u16string_view boundary,
                                     std::size_t index)
{
    if (index >= lines.size())
        return true;
    return TMailText::IsOpenDelimiter(lines[index], boundary) || TMailText::IsCloseDelimiter(lines[index], boundary);
}

bool TMailMultipart::IsDelimiterLine(std::span<const std::string_view> lines, const TBoundaries& boundaries,
                                     std::size_t index)
{
    // Walks from the innermost boundary outwards. A delimiter of any enclosing multipart therefore
    // ends the part, even when the inner closing line is absent.
    for (const TBoundaries* level = &boundaries; level; level = level->Outer) {
        if (IsDelimiterLine(lines, level->Boundary, index))
            return true;
    }
    return false;
}

TMailMultipart TMailMultipart::Parse(std::span<const std::string> lines, const std::u16string& boundary,
                                     std::size_t& index, const std::u16string& folder)
{
    // Copies only views, not the text. The temporary vector lives until the call returns, and the
    // resulting part owns its strings, so nothing refers to it afterwards.
    return Parse(std::vector<std::string_view>(lines.begin(), lines.end()), boundary, index, folder);
}

TMailMultipart TMailMultipart::Parse(std::span<const std::string_view> lines, const std::u16string& boundary,
                                     std::size_t& index, const std::u16string& folder)
{
    return Parse(lines, TBoundaries{boundary, nullptr}, index, folder, 0);
}

TMailMultipart TMailMultipart::Parse(std::span<const std::string_view> lines, const TBoundaries& boundaries,
                                     std::size_t& index, const std::u16string& folder, int depth)
{
    TMailMultipart part(index, boundaries.Boundary);
    // Steps over the opening delimiter; otherwise the header loop would stop on it at once. It
    // also guarantees that each call makes progress, which the loop in ParseNested relies on.
    ++index;
    const std::size_t headerStart = index;
    // Ends on the blank line that separates headers from content, or on a delimiter if there is no
    // such line.
    while (!IsDelimiterLine(lines, boundaries, index) && !lines[index].empty())
        ++index;
    if (IsDelimiterLine(lines, boundaries, index)) {
        // a header block that runs into the next delimiter: a part without anything
        return part;
    }
    part.m_headers = ParseHeaders(lines.subspan(headerStart, index - headerStart));
    part.SetContentType(HeaderValues(part.m_headers, kContentType));

    // Tested before the media type, so a text/plain part marked as an attachment is not decoded
    // into the body.
    const auto disposition = part.m_headers.find(kDisposition);
    if (disposition != part.m_headers.end() && IsAttachmentDisposition(disposition->second)) {
        part.ParseAttachment(lines, boundaries, index, folder);
        return part;
    }
    const std::u16string type = GetMediaType(part.m_contentType);
    // A part without a content type is treated as text.
    if (type.empty() || type == u"text/plain" || type == u"text/html") {
        // The blank line after the headers does not belong to the body.
        ++index;
        part.DecodeBody(lines, boundaries, index);
    } else if (depth < kMaxNestingDepth && type.starts_with(u"multipart/")) {
        part.ParseNested(lines, boundaries, index, depth);
    } else {
        while (!IsDelimiterLine(lines, boundaries, index))
            ++index;
    }
    return part;
}

void TMailMultipart::ParseAttachment(std::span<const std::string_view> lines, const TBoundaries& boundaries,
                                     std::size_t& index, const std::u16string& folder)
{
    // at() finds its key because Parse calls this method only after locating the disposition
    // header.
    m_attachedFileName = GetDispositionFileName(m_headers.at(kDisposition));
    std::unique_ptr<TSaveAttachedFile> writer;
    if (!folder.empty()) {
        writer
            = MakeWriter(GetTransferEncoding(HeaderValues(m_headers, kTransferEncoding)), m_attachedFileName, folder);
        // The writer decides the final file name, so the part reports that one, without its
        // folder.
        m_attachedFileName = FileNamePart(writer->GetFileName());
    }
    // The index advances with or without a writer, since the caller needs it on the next delimiter
    // either way.
    for (; !IsDelimiterLine(lines, boundaries, index); ++index) {
        if (writer)
            writer->WriteRawLine(lines[index]);
    }
    if (writer)
        writer->Finish();
}

void TMailMultipart::ParseNested(std::span<const std::string_view> lines, const TBoundaries& boundaries,
                                 std::size_t& index, int depth)
{
    m_ownBoundary = ExtractBoundary(m_contentType);
    if (m_ownBoundary.empty()) {
        // without a boundary of its own the part has no children
        while (!IsDelimiterLine(lines, boundaries, index))
            ++index;
        return;
    }
    // Lives on the stack and refers to m_ownBoundary and the caller's chain; both outlast the
    // recursive calls below, and the parsed children do not keep it.
    const TBoundaries inner{m_ownBoundary, &boundaries};
    for (;;) {
        // Skips the text before the first child. After a nested child it also skips that child's
        // closing line and whatever follows it, up to a delimiter of this level or one further
        // out.
        while (!IsDelimiterLine(lines, inner, index))
            ++index;
        // its own closing line ends the part, and so does a delimiter of a multipart around it
        if (index >= lines.size() || !TMailText::IsOpenDelimiter(lines[index], m_ownBoundary))
            return;
        // children are only named, never written, whatever folder the mail was given
        m_parts.push_back(Parse(lines, inner, index, std::u16string(), depth + 1));
    }
}

void TMailMultipart::DecodeBody(std::span<const std::string_view> lines, const TBoundaries& boundaries,
                                std::size_t& index)
{
    m_text = true;
    const std::size_t start = index;
    while (!IsDelimiterLine(lines, boundaries, index))
        ++index;
    // An empty body still counts as text: m_text is already set and m_body stays empty.
    if (index == start)
        return;
    const std::span<const std::string_view> bodyLines = lines.subspan(start, index - start);
    const TCodePageNumber codePage = GetContentTypeCodePage(HeaderValues(m_headers, kContentType));
    const std::vector<std::u16string>& encoding = HeaderValues(m_headers, kTransferEncoding);
    if (IsBase64Encoding(encoding)) {
        // The lines are joined before decoding because a line end may fall inside a Base64 group
        // or a multi-byte character. Line breaks of the text itself appear only after decoding, so
        // the split comes last.
        std::string joined;
        for (const std::string_view line : bodyLines)
            joined += line;
        m_body = TMailText::SplitListText(TCharNkfConv::ToUnicode(TCharNkfConv::DecodeBase64(joined), codePage));
    } else if (IsQuotedPrintableEncoding(encoding)) {
        // Escapes are resolved to bytes before the code page conversion, since one character may
        // take several: =E3=81=82 is a single character in UTF-8.
        const std::string decoded
            = TCharNkfConv::DecodeQuotedPrintableLines(std::vector<std::string>(bodyLines.begin(), bodyLines.end()));
        m_body = TStringUtility::SplitLines(TCharNkfConv::ToUnicode(decoded, codePage));
    } else {
        m_body = TCharNkfConv::ToUnicodeLines(bodyLines, codePage);
    }
}

void TMailMultipart::SetContentType(const std::vector<std::u16string>& values)
{
    // Values are joined without a separator: "text/plain;" and "charset=utf-8" become
    // "text/plain;charset=utf-8". With no values the type stays empty, which Parse reads as text.
    if (m_contentType.empty())
        m_contentType = TUtility::Join(values, u"");
}

bool TMailMultipart::IsInlineTextPlain() const
{
    const auto disposition = m_headers.find(kDisposition);
    const std::u16string type = GetMediaType(m_contentType);
    // The disposition header must be present and say inline; a plain text part without one is not
    // counted.
    return m_text && (type.empty() || type == u"text/plain") && disposition != m_headers.end()
        && IsInlineDisposition(disposition->second);
}

std::vector<std::u16string> TMailMultipart::GetAllTextLines() const
{
    std::vector<std::u16string> lines;
    AppendTextLines(lines);
    return lines;
}

void TMailMultipart::AppendTextLines(std::vector<std::u16string>& lines) const
{
    // Adding this part's lines before descending keeps the text in the order of the mail.
    if (IsInlineTextPlain())
        lines.insert(lines.end(), m_body.begin(), m_body.end());
    for (const TMailMultipart& child : m_parts)
        child.AppendTextLines(lines);
}

bool DispositionContains(const std::vector<std::u16string>& values, std::u16string_view word)
{
    return std::ranges::any_of(values, [word](const std::u16string& value) {
        // Only the value is lower-cased, so the word must be passed in lower case.
        return TMailText::AnsiLowerCase(value).find(word) != std::u16string::npos;
    });
}

bool IsAttachmentDisposition(const std::vector<std::u16string>& values)
{
    return DispositionContains(values, u"attachment");
}

bool IsInlineDisposition(const std::vector<std::u16string>& values)
{
    return DispositionContains(values, u"inline");
}
