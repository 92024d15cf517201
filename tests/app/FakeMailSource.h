#pragma once

#include "base/Exception.h"
#include "mail/MailWarning.h"
#include "mail/Temlmail.h"
#include "mail/Tmail.h"
#include "sources/Tbasicmailparser.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

// A mail source held in memory: each mail its raw lines and, for mails read from files, a file name.
// A mail marked broken raises when it is made, as a file gone from its folder does; a mail with a warning
// shows it while it is made, as a header block that cannot be decoded does. A preparable source lets its
// mails be made on other threads, as an EML folder does.
class TFakeMailSource : public TBasicMailParser
{
public:
    struct TEntry
    {
        std::vector<std::string> Lines;
        std::u16string FileName; // empty: a mail without a file, as mbox and Outlook mails are
        bool Broken = false;
        std::u16string Warning{};
    };

    explicit TFakeMailSource(std::vector<TEntry> entries, bool preparable = false)
        : m_entries(std::move(entries))
        , m_preparable(preparable)
    {
    }

    int GetCount() override { return static_cast<int>(m_entries.size()); }
    std::unique_ptr<TBasicMail> CreateMail(int index, const std::u16string& attachmentFolder) override
    {
        return Make(m_entries.at(static_cast<std::size_t>(index)), attachmentFolder);
    }
    std::u16string GetSourcePath() const override { return u"memory"; }
    std::vector<std::string> GetMail(int index) override { return m_entries.at(static_cast<std::size_t>(index)).Lines; }
    bool CanPrepareMails() const override { return m_preparable; }
    // how many mails were handed out to be made on other threads; it outlives the source
    std::shared_ptr<const std::atomic<int>> PreparedCount() const { return m_prepared; }
    TMailMaker PrepareMail(int index, const std::u16string& attachmentFolder) override
    {
        ++*m_prepared;
        return [entry = m_entries.at(static_cast<std::size_t>(index)), attachmentFolder] {
            return Make(entry, attachmentFolder);
        };
    }

private:
    static std::unique_ptr<TBasicMail> Make(const TEntry& entry, const std::u16string& attachmentFolder)
    {
        if (!entry.Warning.empty())
            TMailWarning::Show(entry.Warning);
        if (entry.Broken)
            throw EFOpenError(u"ファイルを開けません: " + entry.FileName);
        if (entry.FileName.empty())
            return std::make_unique<TMail>(entry.Lines, cpUndetermined, attachmentFolder);
        auto mail = std::make_unique<TEMLMail>(entry.Lines, attachmentFolder);
        mail->SetFileName(entry.FileName);
        return mail;
    }

    std::vector<TEntry> m_entries;
    bool m_preparable;
    std::shared_ptr<std::atomic<int>> m_prepared = std::make_shared<std::atomic<int>>(0);
};
