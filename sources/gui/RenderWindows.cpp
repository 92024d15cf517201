// Draws the Outlook folder chooser and its mail window over a made-up Outlook into PNG files of a
// folder, without a desktop:
//   sources_render DIR
#include "common/DateTime.h"
#include "common/gui/Renderer.h"
#include "platform/automation/AutomationServerScope.h"
#include "platform/automation/OutlookTestApplication.h"
#include "platform/automation/ScriptedAutomationServer.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "sources/gui/Tformoutlookselectdir.h"
#include "sources/gui/Tformoutlookselectdirmail.h"
#include "sources/outlook/Toutlook.h"
#include "sources/outlook/Toutlooksingleton.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>

#include <cstdio>
#include <functional>
#include <memory>

namespace {
// The mails differ in order number and received time only; the date inside the body is the same
// for all.
TOutlookTestMail OrderMail(std::u16string number, int day, int hour)
{
    TOutlookTestMail mail;
    mail.SenderName = u"Tirova市場";
    mail.SenderEmailAddress = u"order@tirova.example";
    mail.Subject = u"【Tirova市場】注文内容ご確認（自動配信メール）";
    mail.Body = u"山田 太郎 様\r\n\r\nこのたびはご注文ありがとうございます。\r\n[受注番号] " + number
        + u"\r\n[日時]     2024-01-15 09:58:12\r\n[注文者]   山田 太郎 (ヤマダ タロウ) 様\r\n";
    mail.ReceivedTime = EncodeDateTime(2024, 1, day, hour, 5);
    mail.SentOn = mail.ReceivedTime;
    return mail;
}

// The mail folders of a shop's Outlook, with folders of other items that the chooser leaves out.
void FillOutlook(TOutlookTestApplication& outlook)
{
    TOutlookTestFolder& store = outlook.AddTopFolder(u"個人用フォルダー");
    TOutlookTestFolder& inbox = store.AddFolder(u"受信トレイ");
    // The scenes reach this folder by position, as the first child of the first child of the first
    // top folder. Another folder added in front of it or of the inbox would change what the
    // pictures show.
    TOutlookTestFolder& tirova = inbox.AddFolder(u"Tirova注文");
    tirova.AddMail(OrderMail(u"123456-20240115-0000100001", 15, 10));
    tirova.AddMail(OrderMail(u"123456-20240116-0000100002", 16, 11));
    // Only the subject is replaced, so that the mail list shows two kinds of mail.
    TOutlookTestMail cancel = OrderMail(u"123456-20240110-0000099999", 17, 12);
    cancel.Subject = u"【Tirova市場】ご注文のキャンセルについて";
    tirova.AddMail(cancel);
    inbox.AddFolder(u"お知らせ");
    store.AddFolder(u"送信済みアイテム");
    // These two hold other items than mail and must not appear in the drawn tree.
    store.AddFolder(u"予定表", olAppointmentItem);
    store.AddFolder(u"連絡先", olContactItem);
    outlook.AddTopFolder(u"アーカイブ").AddFolder(u"2023年");
    outlook.SetDefaultFolder(olFolderInbox, inbox);
}

// The result is as wide as both pictures together and as high as the higher one: 303 x 342 beside
// 500 x 300 gives 803 x 342. The fill is needed because a new QImage has undefined pixels, and the
// strip below the lower picture is never drawn on.
QImage SideBySide(const QImage& left, const QImage& right)
{
    QImage image(left.width() + right.width(), std::max(left.height(), right.height()), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.drawImage(0, 0, left);
    painter.drawImage(left.width(), 0, right);
    return image;
}

bool Save(const QImage& image, const QDir& out, const char* name)
{
    const QString target = out.filePath(QString::fromLatin1(name));
    if (!image.save(target))
        return false;
    // The path is printed only after the file was written, so the output lists just the finished
    // pictures.
    std::printf("%s\n", target.toLocal8Bit().constData());
    return true;
}

// One chooser over its own Outlook, arranged by the scene, then drawn.
bool Render(const QDir& out, const char* name, const std::function<void(TOutlookTestApplication&)>& fill,
            const std::function<QImage(TFormOutlookSelectDir&)>& arrange)
{
    auto server = std::make_shared<TScriptedAutomationServer>();
    const TAutomationServerScope scope(server);
    TOutlookTestApplication outlook;
    fill(outlook);
    // The made-up Outlook has to be filled and registered before GetOutlook below asks for a
    // connection.
    outlook.RegisterRunning(*server);
    TScriptedDialogs dialogs;
    // Declared outside the inner block, so that the picture outlives the chooser it was taken
    // from.
    QImage image;
    {
        TFormOutlookSelectDir chooser(dialogs, *GetOutlook());
        chooser.show();
        // Loads the tree at once instead of waiting for the chooser's timer; when the timer fires
        // later, its call finds the tree loaded and returns.
        chooser.LoadFolderTree();
        // Lets pending layout and paint events run before the picture is taken.
        QApplication::processEvents();
        image = arrange(chooser);
    }
    // The chooser refers to the shared Outlook, so it is gone by now. The reset comes while the
    // made-up application and its server still exist, and makes the next scene connect to its own.
    ResetOutlook();
    return Save(image, out, name);
}

// The order matters: selecting the folder writes its path into the chooser, opening the mail
// window looks that path up, and only then is there a mail to select.
QImage WithMails(TFormOutlookSelectDir& chooser)
{
    auto* tree = chooser.findChild<QTreeWidget*>(QStringLiteral("TreeViewFolder"));
    tree->setCurrentItem(tree->topLevelItem(0)->child(0)->child(0));
    chooser.BtnViewMailClick();
    TFormOutlookSelectDirMail* mails = chooser.MailWindow();
    auto* list = mails->findChild<QTreeWidget*>(QStringLiteral("ListViewMail"));
    list->setCurrentItem(list->topLevelItem(0));
    // Setting the current item by code is no click, so the handler is called directly.
    mails->ListViewMailClick();
    QApplication::processEvents();
    // Both windows are grabbed while the chooser is still open, since closing it deletes the mail
    // window.
    return SideBySide(chooser.grab().toImage(), mails->grab().toImage());
}
} // namespace

int main(int argc, char* argv[])
{
    return RunRenderer(argc, argv, "sources_render", [](const QDir& out) {
        const auto grab = [](TFormOutlookSelectDir& chooser) { return chooser.grab().toImage(); };
        const auto selectTirova = [](TFormOutlookSelectDir& chooser) {
            auto* tree = chooser.findChild<QTreeWidget*>(QStringLiteral("TreeViewFolder"));
            tree->setCurrentItem(tree->topLevelItem(0)->child(0)->child(0));
            QApplication::processEvents();
            return chooser.grab().toImage();
        };
        // The scenes run in this order, and the first one that cannot be saved ends the run with
        // false.
        return Render(out, "outlook-select-dir.png", FillOutlook, selectTirova)
            && Render(out, "outlook-select-dir-mail.png", FillOutlook, WithMails)
            && Render(
                   out, "outlook-select-dir-empty.png",
                   [](TOutlookTestApplication& outlook) { outlook.AddTopFolder(u"予定表", olAppointmentItem); }, grab);
    });
}
