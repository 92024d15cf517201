#pragma once

#include "mail/Tbasicmail.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// One place mails are read from: a folder, a file or an Outlook folder. A conversion asks for the count
// and then for each mail in turn. A source is used by one thread at a time.
class TBasicMailParser
{
public:
    TBasicMailParser() = default;
    TBasicMailParser(const TBasicMailParser&) = delete;
    TBasicMailParser& operator=(const TBasicMailParser&) = delete;

    // Sources that must open or index their file do so on the first call; its errors are raised here.
    virtual int GetCount() = 0;
    // A new mail for index 0 to GetCount() - 1; attachments are written into the folder unless it is empty.
    virtual std::unique_ptr<TBasicMail> CreateMail(int index, const std::u16string& attachmentFolder) = 0;
    virtual ~TBasicMailParser() = default;
    // The path the source was created with, unchanged.
    virtual std::u16string GetSourcePath() const = 0;
    // The raw lines of one mail, without line ends and not yet decoded.
    virtual std::vector<std::string> GetMail(int index) = 0;

    // Makes the mail that CreateMail gives; it holds all it needs, shares nothing with the source or the
    // other makers and may run on any thread, also after the source is gone.
    using TMailMaker = std::function<std::unique_ptr<TBasicMail>()>;
    // Whether mails may be made on other threads than the one that uses the source (PrepareMail). A source
    // that says so gives makers whatever the folder.
    virtual bool CanPrepareMails() const { return false; }
    // The mail of CreateMail in two steps: what the source must do itself (reading in sequence) here, for
    // the indexes in order, as the one user of the source; the rest (reading the mail's own file, parsing)
    // in the maker. Raises what CreateMail would raise for the index.
    virtual TMailMaker PrepareMail(int index, const std::u16string& attachmentFolder)
    {
        auto mail = std::make_shared<std::unique_ptr<TBasicMail>>(CreateMail(index, attachmentFolder));
        return [mail] { return std::move(*mail); };
    }
};
