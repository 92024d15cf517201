#pragma once

#include "base/Exception.h"
#include "common/Tstringutility.h"
#include "base/Utf.h"
#include "mail/INkfBinding.h"
#include "mail/MailWarning.h"
#include "mail/Tbasicmail.h"
#include "mail/Tcharnkfconv.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace MailTest {
// The raw lines of a fixture mail, cut at CR LF (the final line break gives an empty last line).
inline std::vector<std::string> FixtureLines(const std::string& name)
{
    std::ifstream file(std::string(TOVREN_FIXTURES) + "/mail/" + name, std::ios::binary);
    EXPECT_TRUE(file.is_open()) << name;
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return TStringUtility::Split(bytes, "\r\n", false);
}

// The one "SUBJECT:" value of a mail; empty when it has none.
inline std::u16string Subject(const TBasicMail& mail)
{
    const THeaderMap headers = mail.GetHeaders();
    const auto subject = headers.find(u"SUBJECT:");
    return subject == headers.end() || subject->second.empty() ? std::u16string() : subject->second.front();
}

// Records the warnings that mails show while it lives.
class TRecordingWarnings
{
public:
    TRecordingWarnings()
        : m_previous(TMailWarning::SetSink([this](const std::u16string& message) { m_messages.push_back(message); }))
    {
    }
    ~TRecordingWarnings() { TMailWarning::SetSink(std::move(m_previous)); }
    TRecordingWarnings(const TRecordingWarnings&) = delete;
    TRecordingWarnings& operator=(const TRecordingWarnings&) = delete;

    const std::vector<std::u16string>& Messages() const { return m_messages; }

private:
    std::vector<std::u16string> m_messages;
    TMailWarning::TSink m_previous;
};

// A kanji-conversion library that tags what it converts, so that a test sees which way a text went.
struct TFakeNkfLog
{
    int loads = 0;
    std::vector<std::string> decodeMime;
    std::vector<std::string> toUnicode;
    std::u16string mimeResult = u"<nkf header>";
    // DecodeMime raises for a text that holds this
    std::string failOn;
    bool tagText = true;
};

class TFakeNkf : public INkfBinding
{
public:
    explicit TFakeNkf(TFakeNkfLog& log)
        : m_log(log)
    {
    }

    bool IsSupportedCodePage(int codePage) const override
    {
        return codePage == 932 || codePage == 1200 || codePage == 1201 || codePage == 20932 || codePage == 50220
            || codePage == 65001;
    }
    std::u16string ToUnicode(std::string_view bytes, int) override
    {
        m_log.toUnicode.emplace_back(bytes);
        return m_log.tagText ? u"<nkf:" + Utf8ToUtf16(bytes) + u">" : Utf8ToUtf16(bytes);
    }
    std::u16string DecodeMime(std::string_view text) override
    {
        m_log.decodeMime.emplace_back(text);
        if (!m_log.failOn.empty() && text.find(m_log.failOn) != text.npos)
            throw Exception(u"memory allocation erorr.(get_buffer_pointer)");
        return m_log.mimeResult;
    }

private:
    TFakeNkfLog& m_log;
};

// Turns the switch on through the fake library while it lives, and off again afterwards.
class TFakeNkfSwitch
{
public:
    TFakeNkfSwitch()
    {
        TCharNkfConv::SetNkfLoader([this]() -> std::unique_ptr<INkfBinding> {
            ++log.loads;
            return std::make_unique<TFakeNkf>(log);
        });
    }
    ~TFakeNkfSwitch()
    {
        TCharNkfConv::SetUseNkf(false);
        TCharNkfConv::SetNkfLoader({});
    }
    TFakeNkfSwitch(const TFakeNkfSwitch&) = delete;
    TFakeNkfSwitch& operator=(const TFakeNkfSwitch&) = delete;

    TFakeNkfLog log;
};
} // namespace MailTest
