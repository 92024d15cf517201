#pragma once

#include "base/Exception.h"
#include "common/TfileutilsShell.h"
#include "base/Utf.h"
#include "receive/IReceiveRunEvents.h"
#include "receive/IUidlStore.h"
#include "receive/Tmailreveiveconfig.h"

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a receive run showed and asked, in order; the questions are answered from a queue (No when empty).
class TRecordingEvents : public IReceiveRunEvents
{
public:
    struct TLine
    {
        std::u16string Text;
        bool Detail;
    };

    void AddLog(const std::u16string& text, bool detail) override
    {
        Lines.push_back({text, detail});
        if (OnLine)
            OnLine(text);
    }
    void SetStatusCaption(const std::u16string& caption) override { Captions.push_back(caption); }
    void StepAccountProgress() override { ++AccountSteps; }
    void SetMailProgressMaximum(int maximum) override { MailMaximum = maximum; }
    void SetMailProgressPosition(int position) override { MailPositions.push_back(position); }
    void ShowWarning(const std::u16string& text) override { Warnings.push_back(text); }
    bool Confirm(const std::u16string& question) override
    {
        Questions.push_back(question);
        const bool yes = !Answers.empty() && Answers.front();
        if (!Answers.empty())
            Answers.pop_front();
        return yes;
    }
    void MailSaved(const std::u16string& path, const std::u16string& uidl) override
    {
        Saved.emplace_back(path, uidl);
        if (OnSaved)
            OnSaved(uidl);
    }

    // the status lines
    std::vector<std::u16string> Status() const
    {
        std::vector<std::u16string> status;
        for (const TLine& line : Lines)
            if (!line.Detail)
                status.push_back(line.Text);
        return status;
    }
    bool AnyLineHolds(std::u16string_view text) const
    {
        for (const TLine& line : Lines)
            if (line.Text.find(text) != std::u16string::npos)
                return true;
        return false;
    }

    std::function<void(const std::u16string&)> OnLine;
    std::function<void(const std::u16string&)> OnSaved;
    std::vector<TLine> Lines;
    std::vector<std::u16string> Captions;
    int AccountSteps = 0;
    int MailMaximum = -1;
    std::vector<int> MailPositions;
    std::vector<std::u16string> Warnings;
    std::vector<std::u16string> Questions;
    std::deque<bool> Answers;
    std::vector<std::pair<std::u16string, std::u16string>> Saved;
};

inline std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// the text with every line ended by CR LF, as a POP3 server sends a mail
inline std::string Crlf(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    return out;
}

// a fixture mail of the conversion run, with CR LF line ends
inline std::string FixtureMail(std::string_view name)
{
    return Crlf(ReadBytes(std::filesystem::path(TOVREN_FIXTURES) / "run" / name));
}

// an order mail, a newsletter and a mobile order, into a server's mailbox
template <class TServer> void AddSampleMails(TServer& server)
{
    server.AddMail(FixtureMail("a01-order.eml"));
    server.AddMail("Subject: newsletter\r\n\r\nnot an order\r\n");
    server.AddMail(FixtureMail("a03-mobile.eml"));
}

// every file of the folder with its bytes, by name
inline std::map<std::string, std::string> FolderFiles(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> files;
    if (std::filesystem::exists(folder))
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            files[entry.path().filename().string()] = ReadBytes(entry.path());
    return files;
}

// receiving on, from 127.0.0.1 at the port, into the folder
inline TMailReveiveConfig ReceiveSettings(int port, std::string_view user, std::string_view password,
                                          const std::filesystem::path& saveDir, bool deleteMail = false)
{
    return TMailReveiveConfig(true, u"127.0.0.1", Utf8ToUtf16(user), Utf8ToUtf16(password), port, false, deleteMail,
                              TFileUtils::FromPath(saveDir));
}

// What a receive run stored of its memory of received mails, each time: the account's UIDLs, and how many
// files the receive folder held then. With a failure set, every store raises it.
class TRecordingUidlStore : public IUidlStore
{
public:
    struct TStored
    {
        TUidl::TUidlList Uidls;
        std::size_t Files;
    };

    TRecordingUidlStore(const TMailReveiveConfig& settings, std::filesystem::path folder)
        : m_settings(settings)
        , m_folder(std::move(folder))
    {
    }

    void SaveUidl() override
    {
        if (Failure)
            throw EInOutError(*Failure);
        const TUidl::TUidlList* list = m_settings.GetUidl().GetUidl(u"shop@127.0.0.1");
        Stored.push_back({list ? *list : TUidl::TUidlList(), FolderFiles(m_folder).size()});
    }

    std::vector<TStored> Stored;
    std::optional<std::u16string> Failure;

private:
    const TMailReveiveConfig& m_settings;
    std::filesystem::path m_folder;
};
