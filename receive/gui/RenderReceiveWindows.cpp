#include "receive/gui/RenderReceiveWindows.h"

#include "common/gui/Renderer.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "receive/gui/Tformconfigpop3.h"
#include "receive/gui/Tformconfigpop3configconnecttest.h"
#include "receive/gui/Tformemlreceive.h"
#include "receive/gui/Tformpop3eventlog.h"

#include <QDir>
#include <QTabWidget>

namespace {
TMailReveiveConfig SampleSettings(int port)
{
    TMailReveiveConfig settings(true, u"127.0.0.1", u"shop", u"s3cret", port, false, true, u"/home/shop/受信メール");
    settings.SetMailBackupDir(u"/home/shop/受信メール/backup");
    TFilterRuleItem order(2, u"", u"【Tirova】ご注文", TFilterRuleItem::ftFound, false, true, false);
    // The first rule carries two nested conditions, the second none, so the filter page gets both
    // kinds.
    order.GetItems() = {TFilterRuleItem(0, u"", u"order@tirova.example", TFilterRuleItem::ftFound, false, false, false),
                        TFilterRuleItem(TFilterRuleItem::kNamedHeader, u"X-Mall", u"test", TFilterRuleItem::ftNotFound,
                                        false, false, false)};
    settings.GetFilterRules()
        = {order, TFilterRuleItem(2, u"", u"キャンセル", TFilterRuleItem::ftFound, false, false, false)};
    return settings;
}

// a loopback port nothing answers on: the windows show a refused connection
constexpr int kRefusingPort = 1;

bool RenderSettings(const QDir& out, int port)
{
    // Declared before the window, which keeps a reference to it and so must be destroyed first.
    TScriptedDialogs dialogs;
    TFormConfigPop3 form(dialogs, nullptr);
    form.SetConfig(SampleSettings(port));
    if (!SaveWindowPng(form, out, "receive-settings.png"))
        return false;
    // Found by the object name that TFormConfigPop3 sets; a new name there would give a null
    // pointer here. Index 1 is the filter page.
    form.findChild<QTabWidget*>(QStringLiteral("PageControl1"))->setCurrentIndex(1);
    if (!SaveWindowPng(form, out, "receive-settings-filter.png"))
        return false;
    // The window can be used again because SetConfig overwrites every field, the password
    // included.
    form.SetConfig(TMailReveiveConfig());
    form.findChild<QTabWidget*>(QStringLiteral("PageControl1"))->setCurrentIndex(0);
    return SaveWindowPng(form, out, "receive-settings-off.png");
}

bool RenderConnectTest(const QDir& out, int port)
{
    TScriptedDialogs dialogs;
    TFormConfigPop3ConfigConnectTest form(dialogs, nullptr);
    form.SetPop3Config(SampleSettings(port).GetPop3Config());
    form.show();
    form.RunTest();
    return SaveWindowPng(form, out, "receive-connect-test.png");
}

bool RenderReceive(const QDir& out, int port)
{
    TScriptedDialogs dialogs;
    TMailReveiveConfig settings = SampleSettings(port);
    {
        // This window is never started: its two log lines are put in by hand, so the picture does
        // not hang on a connection or on timing.
        TFormEmlReceive running(dialogs, nullptr, false, true, settings);
        running.AddLog(u"メールサーバーに接続します。(shop@127.0.0.1)", false);
        running.AddLog(u"127.0.0.1 に接続しています。", true);
        if (!SaveWindowPng(running, out, "receive-running.png"))
            return false;
    }
    // three refused attempts and No to going on: the window stays with its logs
    for (int i = 0; i < 3; ++i)
        dialogs.AnswerMessage(TModalResult::mrOk);
    dialogs.AnswerMessage(TModalResult::mrNo);
    TFormEmlReceive ended(dialogs, nullptr, false, true, settings);
    ended.show();
    ended.Start();
    // The picture has to wait for the worker, or the log could be drawn half filled.
    ended.WaitForWorker();
    return SaveWindowPng(ended, out, "receive-ended.png");
}

bool RenderProtocolLog(const QDir& out)
{
    TFormPop3EventLog log;
    for (const char16_t* line : {u"メールサーバーに接続します。(shop@127.0.0.1)", u">+OK Dovecot ready.", u"USER shop",
                                 u">+OK", u"PASS ********", u">+OK Logged in.", u"STAT", u">+OK 3 2519"})
        log.AddLine(QString::fromUtf16(line));
    return SaveWindowPng(log, out, "receive-protocol-log.png");
}
} // namespace

bool RenderReceiveWindows(const QDir& out)
{
    // Port 110 is only displayed, as the settings window connects to nothing by itself; the two
    // windows that do connect get the refusing port.
    return RenderSettings(out, 110) && RenderConnectTest(out, kRefusingPort) && RenderReceive(out, kRefusingPort)
        && RenderProtocolLog(out);
}
