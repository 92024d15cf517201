#pragma once

#include "app/Tcsvconverter.h"
#include "common/TfileutilsShell.h"
#include "common/Tmailutility.h"
#include "mail/EMail.h"
#include "mail/MailHeaders.h"
#include "platform/automation/OutlookTestApplication.h"
#include "sources/FolderFiles.h"
#include "sources/Temlparser.h"
#include "support/DbxWriter.h"
#include "support/XdgTestFolders.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The run fixtures (tests/fixtures/run) in the shapes of the other mail sources.
namespace FixtureSources {
inline const std::filesystem::path kMails = std::filesystem::path(TOVREN_FIXTURES) / "run";
inline const std::filesystem::path kExpected = std::filesystem::path(TOVREN_FIXTURES) / "run-expected";

// The fixture mails in the order of the EML folder.
inline std::vector<std::u16string> Mails()
{
    return ListFolderFiles(TFileUtils::FromPath(kMails), false,
                           [](std::u16string_view name) { return name.ends_with(u".eml"); });
}

// The mails, each after an envelope line; with a status header for Thunderbird.
inline std::string MboxOf(const std::vector<std::u16string>& files, const std::string& status = "")
{
    std::string mbox;
    for (const std::u16string& file : files) {
        std::string mail = TXdgTestFolders::Read(TFileUtils::ToPath(file));
        if (!mail.empty() && mail.back() != '\n')
            mail += '\n';
        mbox += "From order@tirova.example Mon Jan 15 10:00:00 2024\n" + status + mail;
    }
    return mbox;
}

// The mails of the folder, in the order it lists them, as the messages of one DBX file with CR LF line
// breaks, a tree deeper than one level and texts over several blocks.
inline std::string DbxOf(const std::filesystem::path& folder)
{
    TEMLParser mails(TFileUtils::FromPath(folder));
    TDbxWriter writer;
    std::vector<std::uint32_t> records;
    for (int i = 0; i < mails.GetCount(); ++i) {
        const std::vector<std::string> lines = mails.GetMail(i);
        std::string text = lines.front();
        for (std::size_t line = 1; line < lines.size(); ++line)
            text += "\r\n" + lines[line];
        records.push_back(writer.AddMessage(text, std::nullopt, std::nullopt, 256));
    }
    writer.Finish(records, 3);
    return writer.Bytes();
}

inline std::u16string Joined(const THeaderMap& headers, const std::u16string& key)
{
    return JoinStrings(HeaderValues(headers, key), u"");
}

// What Outlook shows of a received mail: the decoded subject and body, the sender, the recipients by
// display name (the address where a recipient has no name), the date sent. False for a mail without a
// date, which Outlook never holds.
inline bool ToOutlookMail(const TBasicMail& mail, const std::u16string& entryId, TOutlookTestMail& item)
{
    const THeaderMap headers = mail.GetHeaders();
    const std::u16string date = Joined(headers, u"DATE:");
    if (date.empty())
        return false;
    item.EntryID = entryId;
    item.Subject = Joined(headers, u"SUBJECT:");
    item.Body = JoinStrings(mail.GetBody(), u"\r\n");
    item.SentOn = TMailUtility::ConvertDateTime(date);
    item.ReceivedTime = item.SentOn;
    if (const auto from = MailData::ToMailAddressList(Joined(headers, u"FROM:")); !from.empty()) {
        item.SenderName = from.front()->GetName();
        item.SenderEmailAddress = from.front()->GetAddress();
    }
    for (const auto& to : MailData::ToMailAddressList(Joined(headers, u"TO:"))) {
        const std::u16string name = to->GetName().empty() ? to->GetAddress() : to->GetName();
        item.To += (item.To.empty() ? u"" : u"; ") + name;
        item.Recipients.push_back({name, to->GetAddress()});
    }
    return true;
}

// The fixture mails as Outlook would hold them after receiving them, in the order of the EML folder;
// the number of mails left out for want of a date.
inline int AddToOutlook(TOutlookTestFolder& folder)
{
    int withoutDate = 0;
    TEMLParser fixtures(TFileUtils::FromPath(kMails));
    for (int i = 0; i < fixtures.GetCount(); ++i) {
        TOutlookTestMail item;
        const std::unique_ptr<TBasicMail> mail = fixtures.CreateMail(i, u"");
        if (ToOutlookMail(*mail, mail->GetFileName(), item))
            folder.AddMail(item);
        else
            ++withoutDate;
    }
    return withoutDate;
}
} // namespace FixtureSources
