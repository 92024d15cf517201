#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Header name with its colon, upper-cased ("SUBJECT:", "TO:"), to its decoded, trimmed values in the
// order of their raw lines; keys ordered by their UTF-16 code units.
using THeaderMap = std::map<std::u16string, std::vector<std::u16string>>;

// The key under which GetHeadersWithAttachments lists the names of the attached files.
inline constexpr std::u16string_view ATTACHMENT_PSEUDO_HEADER = u"[添付ファイル名]:";

// One mail as the rest of the system reads it. Mail sources create mails on the heap; whoever asked for
// a mail owns it and deletes it through this class.
class TBasicMail
{
public:
    TBasicMail() = default;
    TBasicMail(const TBasicMail&) = default;
    TBasicMail& operator=(const TBasicMail&) = default;

    virtual THeaderMap GetHeaders() const = 0;
    virtual THeaderMap GetHeadersWithAttachments() const;
    virtual std::vector<std::u16string> GetBody() const = 0;
    virtual std::u16string GetBoundary() const = 0;
    virtual ~TBasicMail() = default;
    virtual std::u16string GetFileName() const;
    virtual std::vector<std::u16string> GetAttachedFileNames() const = 0;
    virtual std::vector<std::u16string> GetAllTextLines() const;

    // The headers and the body for a reader that only looks at them, without a copy where the mail keeps
    // them; otherwise the mail keeps what GetHeaders and GetBody gave the first time.
    virtual const THeaderMap& HeaderMap() const;
    virtual const std::vector<std::u16string>& BodyLines() const;

private:
    mutable std::optional<THeaderMap> m_headerMap;
    mutable std::optional<std::vector<std::u16string>> m_bodyLines;
};
