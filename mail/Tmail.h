#pragma once

#include "mail/Tbasicmail.h"
#include "mail/MailAddressList.h"
#include "mail/Tmailmultipart.h"
#include "platform/codepage/CodePageNumber.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class TStream;

// A MIME mail, parsed completely by its constructor from its raw lines (byte strings without line
// breaks): the header map, the mail's code page, the decoded body, the MIME parts and the names of the
// attachments. A mail is used by one thread at a time.
class TMail : public TBasicMail
{
public:
    // The code page only stands until the mail's own Content-Type has been read (0xFFFF when it names
    // no charset). With an empty folder attachments are only named, never written.
    TMail(std::span<const std::string> lines, TCodePageNumber codePage, std::u16string attachmentFolder);
    // The same over lines that point into the caller's bytes, which are needed only while it runs.
    TMail(std::span<const std::string_view> lines, TCodePageNumber codePage, std::u16string attachmentFolder);
    // The lines of the whole stream, cut at CR LF; the stream is left at its end.
    TMail(TStream& stream, TCodePageNumber codePage, std::u16string attachmentFolder);

    THeaderMap GetHeaders() const override;
    std::vector<std::u16string> GetBody() const override;
    std::u16string GetBoundary() const override;
    std::vector<std::u16string> GetAttachedFileNames() const override;
    std::vector<std::u16string> GetAllTextLines() const override;
    const THeaderMap& HeaderMap() const override { return m_headers; }
    const std::vector<std::u16string>& BodyLines() const override { return m_body; }

    // The body lines joined by CR LF.
    virtual std::u16string GetBodyText() const;
    // The header lines, each decoded whole, neither trimmed nor unfolded.
    virtual const std::vector<std::u16string>& GetHeaderLines() const;
    // The header lines unfolded, each followed by CR LF.
    virtual std::u16string GetHeaderText() const;
    // The mailboxes of a header ("To:", in any case).
    virtual std::unique_ptr<TMailAddressList> GetAddressList(std::u16string_view headerName) const;
    // All values of a header ("X-Mailer:", in any case) run together; empty when it is missing.
    virtual std::u16string GetHeaderValue(std::u16string_view headerName) const;

    TCodePageNumber GetCodePage() const { return m_codePage; }
    const std::vector<TMailMultipart>& GetParts() const { return m_parts; }

protected:
    // filled by the constructor; a derived mail may add entries right after it
    THeaderMap m_headers;

private:
    void Parse(std::span<const std::string_view> lines);
    void ParseTextBody(std::span<const std::string_view> body);
    void ParseMultipartBody(std::span<const std::string_view> lines, std::size_t bodyStart,
                            std::u16string_view mediaType);
    void ParseNonTextBody(std::span<const std::string_view> body);
    void DecodeHeaderLines() const;

    std::vector<std::u16string> m_body;
    std::u16string m_boundary;
    TCodePageNumber m_codePage;
    // decoded on first use
    mutable std::optional<std::vector<std::u16string>> m_headerLines;
    std::vector<std::string> m_rawHeaderLines;
    std::vector<std::u16string> m_attachedFileNames;
    std::vector<TMailMultipart> m_parts;
    std::u16string m_attachmentFolder;
};
