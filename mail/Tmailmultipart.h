#pragma once

#include "mail/Tbasicmail.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// One body part of a multipart mail: its headers, its decoded lines when it is a text part, the file
// name when it is an attachment, and the child parts of a nested multipart part. A value built by Parse
// and not changed afterwards.
class TMailMultipart
{
public:
    // Parts nested deeper than this are passed over like parts of an unknown type.
    static constexpr int kMaxNestingDepth = 32;

    TMailMultipart(std::size_t firstLine, std::u16string boundary);

    // The part whose delimiter line ("--" + boundary) is at index, in the raw lines of the whole mail.
    // Leaves index on the next delimiter line of that boundary, in either form, or at the end of the
    // lines; a nested part also ends at a delimiter line of a multipart around it, or leaves index on
    // its own closing line. An empty folder names attachments without writing them.
    static TMailMultipart Parse(std::span<const std::string> lines, const std::u16string& boundary, std::size_t& index,
                                const std::u16string& folder);
    static TMailMultipart Parse(std::span<const std::string_view> lines, const std::u16string& boundary,
                                std::size_t& index, const std::u16string& folder);
    // True at the end of the lines, or when the line, each byte widened, is "--" + boundary or
    // "--" + boundary + "--", blanks and tabs after it allowed.
    static bool IsDelimiterLine(std::span<const std::string> lines, std::u16string_view boundary, std::size_t index);
    static bool IsDelimiterLine(std::span<const std::string_view> lines, std::u16string_view boundary,
                                std::size_t index);

    const THeaderMap& GetHeaders() const { return m_headers; }
    const std::vector<std::u16string>& GetBody() const { return m_body; }
    const std::u16string& GetAttachedFileName() const { return m_attachedFileName; }
    const std::vector<TMailMultipart>& GetParts() const { return m_parts; }
    // The values of "CONTENT-TYPE:" joined without separator, as written.
    const std::u16string& GetContentType() const { return m_contentType; }
    const std::u16string& GetBoundary() const { return m_boundary; }
    std::size_t GetFirstLine() const { return m_firstLine; }

    // True when the part was read as text: its lines decoded into the body.
    bool IsText() const { return m_text; }
    // The lines of every inline text/plain part here and below, parent before children.
    std::vector<std::u16string> GetAllTextLines() const;
    bool IsInlineTextPlain() const;

private:
    // The boundary whose delimiter opened a part, and those of the multiparts around it.
    struct TBoundaries
    {
        const std::u16string& Boundary;
        const TBoundaries* Outer;
    };

    static bool IsDelimiterLine(std::span<const std::string_view> lines, const TBoundaries& boundaries,
                                std::size_t index);
    static TMailMultipart Parse(std::span<const std::string_view> lines, const TBoundaries& boundaries,
                                std::size_t& index, const std::u16string& folder, int depth);
    void ParseAttachment(std::span<const std::string_view> lines, const TBoundaries& boundaries, std::size_t& index,
                         const std::u16string& folder);
    void ParseNested(std::span<const std::string_view> lines, const TBoundaries& boundaries, std::size_t& index,
                     int depth);
    void DecodeBody(std::span<const std::string_view> lines, const TBoundaries& boundaries, std::size_t& index);
    void SetContentType(const std::vector<std::u16string>& values);
    void AppendTextLines(std::vector<std::u16string>& lines) const;

    THeaderMap m_headers;
    std::vector<std::u16string> m_body;
    std::u16string m_boundary;
    std::u16string m_ownBoundary;
    std::u16string m_attachedFileName;
    std::size_t m_firstLine = 0;
    std::vector<TMailMultipart> m_parts;
    std::u16string m_contentType;
    bool m_text = false;
};

// Whether some value, lower-cased, contains the word anywhere (parameters included).
bool DispositionContains(const std::vector<std::u16string>& values, std::u16string_view word);
bool IsAttachmentDisposition(const std::vector<std::u16string>& values);
bool IsInlineDisposition(const std::vector<std::u16string>& values);
