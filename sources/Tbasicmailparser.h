#pragma once

#include "mail/Tbasicmail.h"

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
};
