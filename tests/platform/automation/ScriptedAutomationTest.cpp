#include "platform/automation/ScriptedAutomationObject.h"

#include "platform/automation/AutomationCollection.h"
#include "platform/automation/AutomationServer.h"
#include "platform/automation/AutomationServerScope.h"
#include "platform/automation/ComInitialization.h"
#include "platform/automation/Eoleexception.h"
#include "platform/automation/OutlookTestApplication.h"
#include "platform/automation/ScriptedAutomationServer.h"
#include "support/TestTempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <thread>

namespace {
using TArgs = std::vector<TAutomationVariant>;

// Returns 0 when the call doesn't throw, so comparing with a real error code also proves that an
// error was raised. Exceptions of other types pass through.
std::int32_t ErrorCodeOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const EOleSysError& e) {
        return e.ErrorCode();
    }
    return 0;
}

TEST(ScriptedAutomationObject, AnswersByNameWithoutCaseAndRecordsEveryCall)
{
    auto object = std::make_shared<TScriptedAutomationObject>();
    object->SetValue(u"Name", TAutomationVariant::Text(u"受信トレイ"));
    object->SetHandler(u"Twice", [](const TArgs& args) { return TAutomationVariant::Integer(2 * args.at(0).ToInt()); });
    const TAutomationVariant reference = TAutomationVariant::Object(object);

    EXPECT_EQ(reference.GetProperty(u"NAME").ToText(), u"受信トレイ");
    EXPECT_EQ(reference.CallMethod(u"twice", {TAutomationVariant::Integer(21)}).ToInt(), 42);
    // ASSERT stops the test here, since reading Calls()[1] from a shorter list would be undefined.
    // The property read is entry 0 and the method call entry 1.
    ASSERT_EQ(object->Calls().size(), 2u);
    EXPECT_EQ(object->Calls()[1].Kind, TInvokeKind::ikMethod);
    EXPECT_EQ(object->Calls()[1].Args, TArgs{TAutomationVariant::Integer(21)});
    // The read used NAME, so calls are counted without regard to case as well.
    EXPECT_EQ(object->CallCount(u"Name"), 1);
}

TEST(ScriptedAutomationObject, UnknownNamesAndReportedFailuresRaiseTheTwoAutomationErrors)
{
    // The name given here comes back as the Source of the errors the object reports.
    auto object = std::make_shared<TScriptedAutomationObject>(u"Microsoft Outlook");
    object->SetValue(u"Subject", TAutomationVariant::Text(u"件名"));
    const TAutomationVariant reference = TAutomationVariant::Object(object);

    EXPECT_EQ(ErrorCodeOf([&] { reference.GetProperty(u"Missing"); }), kDispEUnknownName);
    // Fail overlays the value without dropping it: after Heal the same subject is readable again.
    object->Fail(u"Subject", u"読み取れません。");
    try {
        reference.GetProperty(u"Subject");
        FAIL() << "no error";
    } catch (const EOleException& e) {
        EXPECT_EQ(e.Message(), u"読み取れません。");
        EXPECT_EQ(e.Source(), u"Microsoft Outlook");
        EXPECT_EQ(e.ErrorCode(), kDispEException);
    }
    object->Heal(u"Subject");
    EXPECT_EQ(reference.GetProperty(u"Subject").ToText(), u"件名");
}

TEST(AutomationCollection, VisitsItemsFromOneAndKeepsWhatWasVisitedBeforeAFailure)
{
    auto collection = std::make_shared<TScriptedAutomationObject>();
    // The members get a function that returns the items, not a fixed list.
    AddCollectionMembers(*collection, [] {
        return TArgs{TAutomationVariant::Text(u"a"), TAutomationVariant::Text(u"b"), TAutomationVariant::Text(u"c")};
    });
    std::vector<std::u16string> visited;
    ForEachCollectionItem(TAutomationVariant::Object(collection),
                          [&](const TAutomationVariant& item) { visited.push_back(item.ToText()); });
    EXPECT_EQ(visited, (std::vector<std::u16string>{u"a", u"b", u"c"}));

    visited.clear();
    // An exception from the callback leaves the loop at once. With "b" failing, "a" stays in the
    // list and "c" is never visited.
    EXPECT_THROW(ForEachCollectionItem(TAutomationVariant::Object(collection),
                                       [&](const TAutomationVariant& item) {
                                           if (item.ToText() == u"b")
                                               throw EOleException(u"切断されました。", u"test");
                                           visited.push_back(item.ToText());
                                       }),
                 EOleException);
    EXPECT_EQ(visited, std::vector<std::u16string>{u"a"});
    // Items are numbered from 1, so 4 is the first index past the three items.
    EXPECT_THROW(TAutomationVariant::Object(collection).GetProperty(u"Item", {TAutomationVariant::Integer(4)}),
                 EOleException);
}

TEST(ComInitialization, BalancesPerThread)
{
    // Relies on nothing on this thread having left COM initialised; a leaked scope elsewhere would
    // show up here.
    EXPECT_EQ(ComInitializationDepth(), 0);
    {
        // Scopes nest, each adding one to the depth and taking it back in its destructor, hence 2
        // inside and 0 after the block.
        const TComInitialization outer;
        const TComInitialization inner;
        EXPECT_TRUE(inner.Succeeded());
        EXPECT_EQ(ComInitializationDepth(), 2);
        std::thread([] { EXPECT_EQ(ComInitializationDepth(), 0) << "another thread initialises for itself"; }).join();
    }
    EXPECT_EQ(ComInitializationDepth(), 0);
    // One call too many must not push the depth to -1, or the next initialisation would only bring
    // it back to 0.
    CoUninitialize();
    EXPECT_EQ(ComInitializationDepth(), 0) << "nothing to balance";
}

TEST(AutomationServer, DefaultServerHasNothingToAttachToOrStart)
{
    // The order matters: without COM the call fails for lack of initialisation, and only after com
    // exists does it get as far as finding no running server.
    EXPECT_EQ(ErrorCodeOf([] { GetActiveOleObject(u"Outlook.Application"); }), kCoENotInitialized);
    const TComInitialization com;
    EXPECT_EQ(ErrorCodeOf([] { GetActiveOleObject(u"Outlook.Application"); }), kMkEUnavailable);
    try {
        CreateOleObject(u"Outlook.Application");
        FAIL() << "no error";
    } catch (const EOleSysError& e) {
        EXPECT_EQ(e.ErrorCode(), kCoEClassString);
        EXPECT_EQ(e.Message(), u"オートメーション サーバー「Outlook.Application」はこのコンピューターにはありません。");
    }
}

TEST(AutomationServer, ScriptedServerStartsOnceAndRunsAfterwards)
{
    const TComInitialization com;
    auto server = std::make_shared<TScriptedAutomationServer>();
    TOutlookTestApplication outlook;
    outlook.RegisterStartable(*server);
    {
        const TAutomationServerScope scope(server);
        // Being registered as startable isn't the same as running: attaching fails until
        // CreateOleObject has started the application. From then on it finds the same object,
        // whatever the case of the name.
        EXPECT_EQ(ErrorCodeOf([] { GetActiveOleObject(u"outlook.application"); }), kMkEUnavailable);
        EXPECT_EQ(CreateOleObject(u"Outlook.Application"), outlook.Reference());
        EXPECT_EQ(GetActiveOleObject(u"OUTLOOK.APPLICATION"), outlook.Reference());
        EXPECT_EQ(server->StartCount(u"Outlook.Application"), 1);
    }
    // The scope has ended but com is still alive, so the error is the unknown class and not the
    // missing initialisation.
    EXPECT_EQ(ErrorCodeOf([] { CreateOleObject(u"Outlook.Application"); }), kCoEClassString)
        << "the default server is back";
}

TEST(OutlookTestFolder, AttachmentsAreSavedWithTheirContent)
{
    TTestTempFolder folder;
    TOutlookTestMail mail;
    // The length is passed because the content has a zero byte: built from the bare literal, the
    // string would end after %PDF. The six bytes are those four, the zero and 0x01.
    mail.Attachments = {{u"注文書.pdf", std::string("%PDF\0\x01", 6)}};
    const TAutomationVariant item = TAutomationVariant::Object(NewOutlookTestMailItem(mail));
    const TAutomationVariant attachment
        = item.GetProperty(u"Attachments").GetProperty(u"Item", {TAutomationVariant::Integer(1)});
    const std::filesystem::path target = folder / "注文書.pdf";
    attachment.CallMethod(u"SaveAsFile", {TAutomationVariant::Text(target.u16string())});
    std::ifstream file(target, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), std::string("%PDF\0\x01", 6));
    // The folder "no" doesn't exist, so the file can't be created and the failure arrives as an
    // automation error.
    EXPECT_THROW(attachment.CallMethod(u"SaveAsFile", {TAutomationVariant::Text((folder / "no/such").u16string())}),
                 EOleException);
}
} // namespace
