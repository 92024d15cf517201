/*
 * Drives the association window with scripted dialogs and a registry store in memory, so that no
 * person and no real registry is involved. Tests write a request file, open the window on it
 * through Open or OpenWith, and reach its controls by object name through Child and Text. What the
 * window says collects in m_dialogs and what it registers lands in m_store, where the tests look
 * for it. Both last for a whole test while each opening replaces the window, so tests that loop
 * over cases must clear what an earlier case left. An answer has to be scripted before the click
 * that asks for it.
 */
#include "fileverb/gui/Tformcommandmain.h"

#include "fileverb/Tlinkextention.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/registry/MemoryRegistryStore.h"
#include "support/QtApplicationEnvironment.h"
#include "support/TestTempFolder.h"

#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

#include <fstream>

namespace {
// EXT has no dot here on purpose of the display test, which expects .TovrenR. Some tests search
// this text for CLOSE=1, ALL=0 or %ICON% and replace it; if the wording changes, find returns npos
// and replace throws.
const char* const kRegisterRequest = "[EXT]\nEXT=TovrenR\nCOMMAND=\"/opt/tovren/tovren\" \"%1\"\nFILE_TYPE=TovrenR\n"
                                     "ICON_FILE=%ICON%\nICON_INDEX=0\n[TASK]\nCLOSE=1\nCOMMAND=1\n[USER]\nALL=0\n";
const char* const kRemoveRequest = "[EXT]\nEXT=.TovrenR\n[TASK]\nCLOSE=1\nCOMMAND=2\n[USER]\nALL=0\n";

class FormCommandMain : public ::testing::Test
{
protected:
    FormCommandMain()
    {
        // One solid colour at half the preview's width and height lets a test tell by single
        // pixels whether the icon was drawn and where it ends.
        QImage icon(16, 16, QImage::Format_ARGB32);
        icon.fill(Qt::red);
        icon.save(QString::fromStdString(m_icon.string()));
    }

    // Writes the request (with %ICON% standing for a real icon) and opens the window on it.
    TFormCommandMain& Open(std::string request)
    {
        // Only the first placeholder is replaced, and 6 is its length. A request without one is
        // written as it stands.
        if (const std::size_t at = request.find("%ICON%"); at != std::string::npos)
            request.replace(at, 6, m_icon.string());
        std::ofstream(m_request, std::ios::binary) << request;
        return OpenWith({m_request.u16string()});
    }

    TFormCommandMain& OpenWith(std::vector<std::u16string> arguments)
    {
        // The new window is built before the assignment destroys the previous one, so in a loop
        // both exist for a moment.
        m_form = std::make_unique<TFormCommandMain>(m_dialogs, m_store, std::move(arguments));
        m_form->show();
        // Calling StartUp directly means that its checks have run and its warnings are recorded
        // when this method returns, with no event loop needed.
        m_form->StartUp();
        return *m_form;
    }

    // The lookup matches type as well as name. A miss throws with the control's name, so the test
    // fails with a readable reason and no null pointer is followed.
    template <class T> T& Child(const char* name) const
    {
        T* child = m_form->findChild<T*>(QString::fromLatin1(name));
        if (child == nullptr)
            throw std::runtime_error(std::string("no control ") + name);
        return *child;
    }

    // Tries an edit field first and then a label, so one call serves both kinds; a name that is
    // neither throws from Child.
    QString Text(const char* name) const
    {
        if (auto* edit = m_form->findChild<QLineEdit*>(QString::fromLatin1(name)))
            return edit->text();
        return Child<QLabel>(name).text();
    }

    std::vector<QString> MessageTexts() const
    {
        std::vector<QString> texts;
        for (const auto& message : m_dialogs.Messages())
            texts.push_back(message.text);
        return texts;
    }

    TTestTempFolder m_folder;
    std::filesystem::path m_icon = m_folder / "tovren.png";
    std::filesystem::path m_request = m_folder / "request.ini";
    TScriptedDialogs m_dialogs;
    TMemoryRegistryStore m_store;
    // Declared last so that it is destroyed first, while the dialogs and the store it was given
    // still exist.
    std::unique_ptr<TFormCommandMain> m_form;
};

using Texts = std::vector<QString>;

// In each case StartUp itself must give exactly one warning and close the window, before any
// button is pressed.
TEST_F(FormCommandMain, RequestsItCannotReadWarnAndClose)
{
    struct TCase
    {
        const char* name;
        std::vector<std::u16string> arguments;
        std::string request; // written to the request file when not empty
        QString warning;
    };
    const std::u16string request = m_request.u16string();
    const std::u16string missing = (m_folder / "missing.ini").u16string();
    const std::u16string folder = m_folder.Path().u16string();
    // An empty request means that no file is written, so the "empty_file" case uses a single blank
    // instead. The "binary" case gives its length, 5, because its first byte is a NUL, at which a
    // plain literal would end.
    const TCase cases[] = {
        {"no_argument", {}, "", QStringLiteral(u"引数が指定されていません。")},
        {"missing_file",
         {missing},
         "",
         QStringLiteral(u"引数で指定されたファイルは見つかりませんでした。\n") + QString::fromStdU16String(missing)},
        {"folder",
         {folder},
         "",
         QStringLiteral(u"引数で指定されたファイルは見つかりませんでした。\n") + QString::fromStdU16String(folder)},
        {"empty_file", {request}, " ", QStringLiteral(u"拡張子が設定されていません。")},
        {"no_extension",
         {request},
         "[EXT]\nCOMMAND=x\n[TASK]\nCOMMAND=2\n",
         QStringLiteral(u"拡張子が設定されていません。")},
        {"malformed_extension", {request}, "[EXT]\nEXT=../../x\n", QStringLiteral(u"拡張子に間違いがあります。")},
        {"binary", {request}, std::string("\0\xFF\xFE\x01[", 5), QStringLiteral(u"拡張子が設定されていません。")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_dialogs.Clear();
        if (!c.request.empty())
            std::ofstream(m_request, std::ios::binary) << c.request;
        OpenWith(c.arguments);
        EXPECT_EQ(MessageTexts(), Texts{c.warning});
        EXPECT_EQ(m_dialogs.Messages().front().type, TMsgDlgType::mtWarning);
        EXPECT_FALSE(m_form->isVisible());
    }
}

TEST_F(FormCommandMain, RegisterRequestShowsBothSettings)
{
    Open(kRegisterRequest);
    EXPECT_EQ(m_form->windowTitle(), QStringLiteral(u"Fileverb  関連づけ設定ソフト"));
    EXPECT_EQ(Text("StaticTextExt"), QStringLiteral(".TovrenR"));
    EXPECT_EQ(Text("LabelUser"), QStringLiteral(u"対象：現在のユーザー"));
    EXPECT_EQ(Text("EditNewCommand"), QStringLiteral("\"/opt/tovren/tovren\" \"%1\""));
    EXPECT_EQ(Text("EditNewFileType"), QStringLiteral("TovrenR"));
    EXPECT_EQ(Text("EditNewIconFile"), QString::fromStdString(m_icon.string()));
    EXPECT_EQ(Text("EditNewIconIndex"), QStringLiteral("0"));
    // The command can only be looked at, while the icon file stays open to correction by the user.
    EXPECT_TRUE(Child<QLineEdit>("EditNewCommand").isReadOnly());
    EXPECT_FALSE(Child<QLineEdit>("EditNewIconFile").isReadOnly());
    // nothing registered yet
    EXPECT_TRUE(Child<QWidget>("PanelNone").isVisible());
    EXPECT_FALSE(Child<QWidget>("PanelOld").isVisible());
    EXPECT_EQ(Text("PanelNone"), QStringLiteral(u"拡張子に関連づけされているプログラムはありません。"));
    EXPECT_TRUE(Child<QGroupBox>("GroupBoxNew").isVisible());
    EXPECT_EQ(Child<QPushButton>("BtnOk").text(), QStringLiteral(u"関連づけの登録"));
    EXPECT_EQ(Child<QPushButton>("BtnOk").statusTip(), QStringLiteral(u"新しい関連づけの設定を登録します。"));
    EXPECT_EQ(Child<QPushButton>("BtnClose").toolTip(), QStringLiteral(u"ソフトウェアを終了します。"));
    EXPECT_NE(m_form->findChild<QStatusBar*>(QStringLiteral("StatusBar1")), nullptr);
    // the icon is drawn over white
    const QImage image = Child<QLabel>("ImageNewIcon").pixmap().toImage();
    // The 16 by 16 icon sits unscaled in the top left corner of a 32 by 32 picture, so (1, 1) is
    // red and (30, 30) is still background.
    EXPECT_EQ(image.size(), QSize(32, 32));
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(30, 30), QColor(Qt::white));
    EXPECT_TRUE(m_dialogs.Messages().empty());
}

TEST_F(FormCommandMain, ShowsTheAssociationRegisteredNow)
{
    // The association must be in the store before Open, because the window reads the current
    // settings while opening.
    TLinkExtention::Link(m_store, u".TovrenR", u"\"/old/tovren\" \"%1\"", m_icon.u16string(), 0, u"古い説明", true);
    Open(kRegisterRequest);
    EXPECT_TRUE(Child<QWidget>("PanelOld").isVisible());
    EXPECT_FALSE(Child<QWidget>("PanelNone").isVisible());
    EXPECT_EQ(Text("EditOldCommand"), QStringLiteral("\"/old/tovren\" \"%1\""));
    EXPECT_EQ(Text("EditOldFileType"), QStringLiteral(u"古い説明"));
    EXPECT_EQ(Text("EditOldIconFile"), QString::fromStdString(m_icon.string()));
    EXPECT_EQ(Text("EditOldIconIndex"), QStringLiteral("0"));
}

TEST_F(FormCommandMain, RemoveRequestHidesTheNewSettingsAndRemoves)
{
    TLinkExtention::Link(m_store, u".TovrenR", u"x", u"", 0, u"", false);
    Open(kRemoveRequest);
    EXPECT_FALSE(Child<QGroupBox>("GroupBoxNew").isVisible());
    EXPECT_EQ(Child<QPushButton>("BtnOk").text(), QStringLiteral(u"関連づけの削除"));

    Child<QPushButton>("BtnOk").click();
    // Comparing the whole list also proves that removal, unlike registration, asks no question
    // first.
    EXPECT_EQ(MessageTexts(), Texts{QStringLiteral(u"関連づけを削除しました。")});
    EXPECT_EQ(m_dialogs.Messages().front().type, TMsgDlgType::mtInformation);
    EXPECT_TRUE(m_store.KeyNames(TRegistryRoot::rrCurrentUser).empty());
    EXPECT_FALSE(m_form->isVisible());
}

TEST_F(FormCommandMain, RegisteringAsksFirst)
{
    struct TCase
    {
        const char* name;
        TModalResult answer;
        bool registered;
    };
    const TCase cases[] = {
        {"yes", TModalResult::mrYes, true},
        {"no", TModalResult::mrNo, false},
        {"cancel", TModalResult::mrCancel, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_dialogs.Clear();
        // The store outlives each window, so the association made by the "yes" case would
        // otherwise still be there when "no" checks that nothing was registered.
        m_store.DeleteKey(TRegistryRoot::rrCurrentUser, u"Software");
        Open(kRegisterRequest);
        m_dialogs.AnswerMessage(c.answer);
        Child<QPushButton>("BtnOk").click();

        const QString question = QStringLiteral(u"拡張子「.TovrenR」の関連づけを登録します。\nよろしいですか？");
        ASSERT_FALSE(m_dialogs.Messages().empty());
        EXPECT_EQ(m_dialogs.Messages().front().text, question);
        EXPECT_EQ(m_dialogs.Messages().front().type, TMsgDlgType::mtConfirmation);
        EXPECT_EQ(m_dialogs.Messages().front().buttons, unsigned(mbYes | mbNo | mbCancel));
        // An empty command is taken as not registered, hence the negation: for "no", GetCommand is
        // empty and !c.registered is true.
        EXPECT_EQ(TLinkExtention::GetCommand(m_store, u".TovrenR").empty(), !c.registered);
        if (c.registered)
            EXPECT_EQ(MessageTexts(), (Texts{question, QStringLiteral(u"関連づけを登録しました。")}));
        else
            EXPECT_EQ(MessageTexts().size(), 1u);
        // The request has CLOSE=1, yet the window closes only after a registration; a refusal
        // leaves it open.
        EXPECT_EQ(m_form->isVisible(), !c.registered);
    }
}

TEST_F(FormCommandMain, CloseFlagZeroKeepsTheWindowAsItWas)
{
    std::string request = kRegisterRequest;
    request.replace(request.find("CLOSE=1"), 7, "CLOSE=0");
    Open(request);
    m_dialogs.AnswerMessage(TModalResult::mrYes);
    Child<QPushButton>("BtnOk").click();
    EXPECT_EQ(MessageTexts().back(), QStringLiteral(u"関連づけを登録しました。"));
    EXPECT_TRUE(m_form->isVisible());
    // the current settings are not read again
    EXPECT_TRUE(Child<QWidget>("PanelNone").isVisible());
    // The store does hold the new command, so the panel above is merely showing what was read at
    // opening.
    EXPECT_FALSE(TLinkExtention::GetCommand(m_store, u".TovrenR").empty());
}

TEST_F(FormCommandMain, RegisteringChecksTheFieldsFirst)
{
    struct TCase
    {
        const char* name;
        const char* edit;
        QString value;
        QString warning;
    };
    // Each case spoils one field of an otherwise valid request, so the warning can come only from
    // that field. The icon file holds a single icon, so 0 is the only valid index and both -1 and
    // 5 are refused.
    const TCase cases[] = {
        {"no_command", "EditNewCommand", QString(), QStringLiteral(u"実行プログラムが設定されていません。")},
        {"no_icon_index", "EditNewIconIndex", QString(), QStringLiteral(u"アイコンが設定されていません")},
        {"negative_icon_index", "EditNewIconIndex", QStringLiteral("-1"),
         QStringLiteral(u"アイコンが設定されていません")},
        {"no_such_icon", "EditNewIconIndex", QStringLiteral("5"), QStringLiteral(u"アイコンが設定されていません")},
        {"no_icon_file", "EditNewIconFile", QString(), QStringLiteral(u"アイコンが設定されていません")},
        {"icon_file_missing", "EditNewIconFile", QStringLiteral("/no/such.png"),
         QStringLiteral(u"アイコンが設定されていません")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_dialogs.Clear();
        Open(kRegisterRequest);
        // setText works on the command field although it is read-only, since that setting stops
        // only typing by the user.
        Child<QLineEdit>(c.edit).setText(c.value);
        Child<QPushButton>("BtnOk").click();
        // The warning stands alone: the checks come before the question, so no answer is scripted
        // here.
        EXPECT_EQ(MessageTexts(), Texts{c.warning});
        EXPECT_EQ(m_dialogs.Messages().front().type, TMsgDlgType::mtWarning);
        EXPECT_TRUE(m_store.KeyNames(TRegistryRoot::rrCurrentUser).empty());
        EXPECT_TRUE(m_form->isVisible());
    }
}

TEST_F(FormCommandMain, AllUsersWithoutRightsWarnsAndStaysOpen)
{
    std::string request = kRegisterRequest;
    request.replace(request.find("ALL=0"), 5, "ALL=1");
    // Makes writes for all users fail, standing in for a user without the rights to change them.
    m_store.SetReadOnly(TRegistryRoot::rrAllUsers, true);
    Open(request);
    EXPECT_EQ(Text("LabelUser"), QStringLiteral(u"対象：すべてのユーザー"));
    m_dialogs.AnswerMessage(TModalResult::mrYes);
    Child<QPushButton>("BtnOk").click();
    // The first message is the question and the second the failure. This must be an ASSERT, as the
    // next lines index the second message.
    ASSERT_EQ(m_dialogs.Messages().size(), 2u);
    EXPECT_EQ(m_dialogs.Messages()[1].text, QStringLiteral(u"レジストリを変更できませんでした。"));
    EXPECT_EQ(m_dialogs.Messages()[1].type, TMsgDlgType::mtWarning);
    EXPECT_TRUE(m_form->isVisible());
}

TEST_F(FormCommandMain, StartUpRunsOnce)
{
    OpenWith({});
    // OpenWith has already called StartUp, which gave the warning about the missing argument.
    // Neither this second call nor events still waiting may repeat it.
    m_form->StartUp();
    QApplication::processEvents();
    EXPECT_EQ(m_dialogs.Messages().size(), 1u);
}
TEST_F(FormCommandMain, RemoveRequestClosesUpOverTheHiddenGroup)
{
    TLinkExtention::Link(m_store, u".TovrenR", u"x", u"", 0, u"", false);
    Open(kRemoveRequest);
    // Lets pending layout work finish; the positions measured below could otherwise be those from
    // before the group was hidden.
    QApplication::processEvents();
    const auto& old = Child<QGroupBox>("GroupBoxOld");
    // Both edges are converted to the window's coordinates, since the two widgets may have
    // different parents and their own positions could not be compared.
    const int oldBottom = old.mapTo(m_form.get(), QPoint(0, old.height())).y();
    const int buttonsTop = Child<QWidget>("PanelButton").mapTo(m_form.get(), QPoint(0, 0)).y();
    EXPECT_LT(buttonsTop - oldBottom, 24) << "no blank band where the new settings were";
}

TEST_F(FormCommandMain, ACorrectedIconFileOrNumberShowsItsIcon)
{
    std::string request = kRegisterRequest;
    // Putting in a path here leaves no placeholder for Open to fill, so the window starts with an
    // icon file that does not exist and a white preview.
    request.replace(request.find("%ICON%"), 6, (m_folder / "missing.png").string());
    Open(request);
    // Fetches the picture anew at each call, because every change of a field may replace the
    // label's pixmap.
    const auto corner = [this] { return Child<QLabel>("ImageNewIcon").pixmap().toImage().pixelColor(1, 1); };
    EXPECT_EQ(corner(), QColor(Qt::white));
    // The preview follows the change of text at once, with no button press and no event processing
    // in between.
    Child<QLineEdit>("EditNewIconFile").setText(QString::fromStdString(m_icon.string()));
    EXPECT_EQ(corner(), QColor(Qt::red));
    Child<QLineEdit>("EditNewIconIndex").setText(QStringLiteral("3"));
    EXPECT_EQ(corner(), QColor(Qt::white)) << "the file has one icon only";
    Child<QLineEdit>("EditNewIconIndex").setText(QStringLiteral("0"));
    EXPECT_EQ(corner(), QColor(Qt::red));
}

TEST_F(FormCommandMain, HasAWindowIcon)
{
    Open(kRegisterRequest);
    EXPECT_FALSE(m_form->windowIcon().isNull());
}
} // namespace
