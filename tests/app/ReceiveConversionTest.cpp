/*
 * Receives mails from a local POP3 server and checks that converting them gives the same CSV bytes
 * as converting the original files. The test puts the order mails both on the server and into a
 * plain folder, adds two other mails to the server alone, and lets a receive run with a condition
 * fetch what matches. Convert then handles both folders with equal settings, so a difference
 * points to the receiving.
 */
#include "app/Tcsvconverter.h"

#include "app/Tloadmailcondition.h"
#include "common/TfileutilsShell.h"
#include "base/Utf.h"
#include "receive/ReceiveRun.h"
#include "receive/IReceiveRunEvents.h"
#include "receive/Tconditionmallmail.h"
#include "receive/Tmailreveiveconfig.h"
#include "sources/Temlparser.h"
#include "support/DovecotTest.h"
#include "support/XdgTestFolders.h"
#include "app/ConvertAllMails.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
const fs::path kFixtureMails = fs::path(TOVREN_FIXTURES) / "run";

// the order, mobile-order and cancellation mails of the fixture folder, in the folder's order
const std::vector<std::string> kOrderMails{"a01-order.eml",      "a02-order.eml",        "a03-mobile.eml",
                                           "a04-cancel.eml",     "a07-broken-order.eml", "a08-broken-cancel.eml",
                                           "a10-old-order.eml",  "a11-no-date.eml",      "a12-future-order.eml",
                                           "a13-order-sjis.eml", "B05-order-dup.eml"};

// Takes the place of a user interface for the receive run: progress is dropped, a question is
// answered with no, and warnings are kept so that a failed run can say why.
class TQuietEvents : public IReceiveRunEvents
{
public:
    void AddLog(const std::u16string& text, bool) override { Log.push_back(text); }
    void SetStatusCaption(const std::u16string&) override { }
    void StepAccountProgress() override { }
    void SetMailProgressMaximum(int) override { }
    void SetMailProgressPosition(int) override { }
    void ShowWarning(const std::u16string& text) override { Warnings.push_back(text); }
    bool Confirm(const std::u16string&) override { return false; }
    void MailSaved(const std::u16string&, const std::u16string&) override { }
    std::vector<std::u16string> Log;
    std::vector<std::u16string> Warnings;
};

// The folder's mails converted as a run converts them; the three CSV files into the output folder.
void Convert(const fs::path& mails, const fs::path& out)
{
    TCSVConverter converter(std::make_unique<TEMLParser>(TFileUtils::FromPath(mails)), u"");
    // The end carries the time 23:59:59 so that the whole of 31 January lies within the period.
    TLoadMailCondition condition
        = TLoadMailCondition::Period(EncodeDateTime(2024, 1, 1), EncodeDateTime(2024, 1, 31, 23, 59, 59));
    condition.SetIsCheckDate(true);
    converter.SetLoadCondition(condition);
    converter.SetItemChoices({u"色", u"サイズ"});
    converter.SetFieldOptions(TFieldOptions({TFieldOptions::foWrapping, TFieldOptions::foDeliveryCost}),
                              {OrderItem::TTirovaOrderItem::ddtDay, OrderItem::TTirovaOrderItem::ddtTime,
                               OrderItem::TTirovaOrderItem::ddtNote});
    fs::create_directories(out);
    converter.Start();
    ConvertAllMails(converter);
    converter.Finish();
    converter.SaveOrderCsv(TFileUtils::FromPath(out / "order.csv"), 0, true);
    converter.SaveItemCsv(TFileUtils::FromPath(out / "item.csv"), 65001, true);
    converter.SaveCancelCsv(TFileUtils::FromPath(out / "cancel.csv"), 65001, true);
}

using ReceiveConversion = TDovecotTest;

TEST_F(ReceiveConversion, ReceivedMailsGiveTheRowsOfTheSameMailsFromAnEmlFolder)
{
    TDovecotServer* server = m_server.get();
    TXdgTestFolders folders;
    const fs::path eml = folders.Work() / "eml";
    fs::create_directories(eml);
    for (const std::string& name : kOrderMails) {
        // The server and the plain folder get their mails from the same fixture file, so they
        // start out with equal bytes and can differ later only by what the server and the receive
        // run do to them.
        server->AddMail(TXdgTestFolders::Read(kFixtureMails / name));
        fs::copy_file(kFixtureMails / name, eml / name);
    }
    // and the others, which the receive condition leaves on the server
    for (const char* name : {"a06-newsletter.eml", "a09-garbage.eml"})
        server->AddMail(TXdgTestFolders::Read(kFixtureMails / name));

    const fs::path received = folders.Work() / "received";
    TMailReveiveConfig settings(true, u"localhost", Utf8ToUtf16(TDovecotServer::kUser),
                                Utf8ToUtf16(TDovecotServer::kPassword), server->Pop3Port(), false, false,
                                TFileUtils::FromPath(received));
    TQuietEvents events;
    TReceiveRun run(settings, events);
    run.SetReceiveCondition(CreateConditionMallMail());
    run.Execute();
    // Has to hold before the folder is counted, because the directory iterator throws if the
    // folder isn't there. The first warning, if there is one, is printed as the reason.
    ASSERT_EQ(run.GetReceiveResult(), TReceiveRun::rrFinished)
        << (events.Warnings.empty() ? "" : Utf16ToUtf8(events.Warnings[0]));
    // Thirteen mails are on the server and eleven are expected here. Each entry of the folder
    // counts, whatever its extension, so a leftover temporary file would fail the test as well.
    ASSERT_EQ(std::distance(fs::directory_iterator(received), fs::directory_iterator()),
              static_cast<std::ptrdiff_t>(kOrderMails.size()));

    Convert(eml, folders.Work() / "from-eml");
    Convert(received, folders.Work() / "from-pop3");
    for (const char* name : {"order.csv", "item.csv", "cancel.csv"}) {
        SCOPED_TRACE(name);
        const std::string expected = TXdgTestFolders::Read(folders.Work() / "from-eml" / name);
        // Two empty or nearly empty files would pass as equal, so the expected one must have some
        // content.
        EXPECT_GT(expected.size(), 100u);
        EXPECT_EQ(TXdgTestFolders::Read(folders.Work() / "from-pop3" / name), expected);
    }
}
} // namespace
