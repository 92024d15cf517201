/*
 * Builds the window in code, fills it from the parameter file and carries out the task asked for.
 * The constructor lays out the controls and queues StartUp, which checks the argument and passes
 * the path to ReadRequest; that fills both groups of fields, binds the OK button to an action and
 * keeps the close and all-users settings. The actions read the other inputs back from the widgets,
 * so a corrected icon is the one registered. Errors become warnings: at start-up they also close
 * the window, in an action they leave it open.
 */
#include "fileverb/gui/Tformcommandmain.h"

#include "base/Utf.h"
#include "common/gui/Tcursorhourglass.h"
#include "fileverb/DecimalText.h"
#include "fileverb/gui/IconImage.h"
#include "fileverb/Tlinkextention.h"
#include "fileverb/Tparamfile.h"
#include "platform/dialogs/Hint.h"
#include "platform/dialogs/IDialogs.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <filesystem>

namespace {
// Side of the icon field in pixels; larger icons are shrunk to it.
constexpr int kIconSize = 32;

QString Text(std::u16string_view text)
{
    // The length goes along because a view need not end with a zero.
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

std::u16string Text(const QString& text)
{
    return text.toStdU16String();
}

QLabel* NewLabel(const QString& name, const QString& caption, QWidget* parent)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    return label;
}

QLineEdit* NewEdit(const QString& name, bool readOnly, bool digitsOnly, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(readOnly);
    // the edits are not reached with the Tab key
    edit->setFocusPolicy(Qt::ClickFocus);
    // The validator holds back typing only. setText bypasses it, so a registered index such as -5
    // can still appear, and it accepts an empty field; code that reads the number therefore parses
    // it again. The edit owns the validator.
    if (digitsOnly)
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    return edit;
}

QString ErrorText(const std::exception& error)
{
    // The program's own exceptions bring their text through Message(), so they are tried first;
    // others give what(), read as UTF-8.
    if (const auto* own = dynamic_cast<const Exception*>(&error))
        return Text(own->Message());
    return QString::fromUtf8(error.what());
}
} // namespace

TFormCommandMain::TFormCommandMain(IDialogs& dialogs, IRegistryStore& store, std::vector<std::u16string> arguments,
                                   QWidget* parent)
    : QMainWindow(parent)
    , m_dialogs(dialogs)
    , m_store(store)
    , m_arguments(std::move(arguments))
{
    setObjectName(QStringLiteral("FormCommandMain"));
    setWindowTitle(Text(kApplicationTitle));
    setWindowIcon(style()->standardIcon(QStyle::SP_FileLinkIcon));
    CreateControls();
    resize(426, 358);
    CentreOnScreen();
    // A zero timer fires only once the event loop runs, so the caller can show the window before a
    // warning appears or close() is called. With this as context, the call is dropped if the form
    // is destroyed first.
    QTimer::singleShot(0, this, [this] { StartUp(); });
}

void TFormCommandMain::CentreOnScreen()
{
    // rect() starts at 0,0, so its centre is half the window's size. On a free area of 1920 by
    // 1080 a window of 426 by 358 goes to 959-212, 539-178, that is 747,361.
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

void TFormCommandMain::CreateControls()
{
    m_actionExtLink = new QAction(QStringLiteral(u"関連づけの登録"), this);
    m_actionExtLink->setObjectName(QStringLiteral("ActionExtLink"));
    THint::Apply(*m_actionExtLink,
                 QStringLiteral(u"新しい関連づけの設定を登録します。|新しい関連づけの設定を登録します。"));
    connect(m_actionExtLink, &QAction::triggered, this, [this] { ActionExtLinkExecute(); });

    m_actionExtUnlink = new QAction(QStringLiteral(u"関連づけの削除"), this);
    m_actionExtUnlink->setObjectName(QStringLiteral("ActionExtUnlink"));
    THint::Apply(*m_actionExtUnlink,
                 QStringLiteral(u"現在の関連づけの設定を削除します。|現在の関連づけの設定を削除します。"));
    connect(m_actionExtUnlink, &QAction::triggered, this, [this] { ActionExtUnlinkExecute(); });

    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->addWidget(CreateExtPanel());

    m_groupBoxOld = new QGroupBox(QStringLiteral(u"現在の設定"), client);
    m_groupBoxOld->setObjectName(QStringLiteral("GroupBoxOld"));
    auto* oldLayout = new QVBoxLayout(m_groupBoxOld);
    oldLayout->setContentsMargins(0, 0, 0, 0);
    m_panelOld = CreateSettingPanel(QStringLiteral("Old"), m_old);
    // Only the icon file and number stay open to typing. In this group they change just the
    // picture; registering reads m_new.
    m_old.command->setReadOnly(true);
    m_old.fileType->setReadOnly(true);
    oldLayout->addWidget(m_panelOld);
    auto* panelNone = NewLabel(QStringLiteral("PanelNone"),
                               QStringLiteral(u"拡張子に関連づけされているプログラムはありません。"), m_groupBoxOld);
    panelNone->setAlignment(Qt::AlignCenter);
    // fills the place of the current settings, so the window keeps its layout either way
    panelNone->setMinimumHeight(m_panelOld->sizeHint().height());
    // Stays hidden until ReadRequest finds no registered command and swaps it with m_panelOld, so
    // one of the two is shown at a time.
    panelNone->hide();
    m_panelNone = panelNone;
    oldLayout->addWidget(m_panelNone);
    layout->addWidget(m_groupBoxOld);

    m_groupBoxNew = new QGroupBox(QStringLiteral(u"新しい設定"), client);
    m_groupBoxNew->setObjectName(QStringLiteral("GroupBoxNew"));
    auto* newLayout = new QVBoxLayout(m_groupBoxNew);
    newLayout->setContentsMargins(0, 0, 0, 0);
    newLayout->addWidget(CreateSettingPanel(QStringLiteral("New"), m_new));
    // The icon fields stay open here, so that an icon refused by ActionExtLinkExecute can be
    // corrected in place.
    m_new.command->setReadOnly(true);
    m_new.fileType->setReadOnly(true);
    layout->addWidget(m_groupBoxNew);

    layout->addStretch();
    layout->addWidget(CreateButtonPanel());
    setCentralWidget(client);

    auto* statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("StatusBar1"));
    setStatusBar(statusBar);
    // Needs both the action and m_btnOk, so it follows the panels. Registering stays bound when
    // the request's task is neither 1 nor 2.
    BindOkButton(m_actionExtLink);
}

QWidget* TFormCommandMain::CreateExtPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PanelExt"));
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(NewLabel(QStringLiteral("LabelExt"), QStringLiteral(u"拡張子"), panel));
    m_staticTextExt = NewLabel(QStringLiteral("StaticTextExt"), QString(), panel);
    m_staticTextExt->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_staticTextExt->setMinimumWidth(120);
    layout->addWidget(m_staticTextExt);
    layout->addStretch();
    m_labelUser = NewLabel(QStringLiteral("LabelUser"), QStringLiteral(u"対象："), panel);
    layout->addWidget(m_labelUser);
    return panel;
}

QWidget* TFormCommandMain::CreateSettingPanel(const QString& prefix, TIconFields& fields)
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel") + prefix);
    auto* grid = new QGridLayout(panel);
    const auto addRow = [&](int row, const QString& name, const QString& caption, QLineEdit* edit, int span) {
        auto* label = NewLabel(QStringLiteral("Label") + prefix + name, caption, panel);
        label->setBuddy(edit);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1, 1, span);
    };
    // Object names are put together from the prefix: "New" gives EditNewIconFile, the name by
    // which the render tool finds the field. A changed prefix or suffix breaks that search.
    fields.command = NewEdit(QStringLiteral("Edit") + prefix + QStringLiteral("Command"), false, false, panel);
    fields.fileType = NewEdit(QStringLiteral("Edit") + prefix + QStringLiteral("FileType"), false, false, panel);
    fields.iconFile = NewEdit(QStringLiteral("Edit") + prefix + QStringLiteral("IconFile"), false, false, panel);
    fields.iconIndex = NewEdit(QStringLiteral("Edit") + prefix + QStringLiteral("IconIndex"), false, true, panel);
    fields.iconIndex->setMaximumWidth(60);
    addRow(0, QStringLiteral("Command"), QStringLiteral(u"実行プログラム"), fields.command, 2);
    addRow(1, QStringLiteral("FileType"), QStringLiteral(u"ファイルタイプの説明"), fields.fileType, 2);
    addRow(2, QStringLiteral("IconFile"), QStringLiteral(u"アイコンファイル"), fields.iconFile, 1);
    addRow(3, QStringLiteral("IconIndex"), QStringLiteral(u"アイコン番号"), fields.iconIndex, 1);
    fields.image = NewLabel(QStringLiteral("Image") + prefix + QStringLiteral("Icon"), QString(), panel);
    fields.image->setFixedSize(kIconSize, kIconSize);
    // Column 2 beside the two icon rows. Their edits span one column and leave this place free,
    // while the two edits above span two and run over it.
    grid->addWidget(fields.image, 2, 2, 2, 1, Qt::AlignCenter);
    // a corrected icon file or number shows its icon at once
    const auto redraw = [&fields] {
        // A number that cannot be parsed counts as 0 here, so the first icon is drawn;
        // ActionExtLinkExecute refuses it instead.
        DrawIcon(*fields.image, fields.iconFile->text(),
                 TDecimalText::Parse(Text(fields.iconIndex->text())).value_or(0));
    };
    // Both handlers keep a reference to fields, not a copy, so the caller must pass a struct that
    // lives as long as the edits, as the members m_old and m_new do. They also run on setText,
    // whenever the text changes.
    connect(fields.iconFile, &QLineEdit::textChanged, this, redraw);
    connect(fields.iconIndex, &QLineEdit::textChanged, this, redraw);
    grid->setColumnStretch(1, 1);
    return panel;
}

QWidget* TFormCommandMain::CreateButtonPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PanelButton"));
    auto* layout = new QHBoxLayout(panel);
    layout->addStretch();
    m_btnOk = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QString(), panel);
    m_btnOk->setObjectName(QStringLiteral("BtnOk"));
    m_btnOk->setDefault(true);
    // Looks up m_okAction at the moment of the click, so BindOkButton can switch the task without
    // connecting again.
    connect(m_btnOk, &QPushButton::clicked, this, [this] {
        if (m_okAction != nullptr)
            m_okAction->trigger();
    });
    layout->addWidget(m_btnOk);
    m_btnClose = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral(u"閉じる"), panel);
    m_btnClose->setObjectName(QStringLiteral("BtnClose"));
    THint::Apply(*m_btnClose, QStringLiteral(u"ソフトウェアを終了します。|ソフトウェアを終了します。"));
    connect(m_btnClose, &QPushButton::clicked, this, [this] { close(); });
    layout->addWidget(m_btnClose);
    return panel;
}

// Copies the text and hints once. A later change to the action does not reach the button unless
// this is called again. m_btnOk must exist already.
void TFormCommandMain::BindOkButton(QAction* action)
{
    m_okAction = action;
    m_btnOk->setText(action->text());
    m_btnOk->setToolTip(action->toolTip());
    m_btnOk->setStatusTip(action->statusTip());
}

void TFormCommandMain::Warn(const QString& text)
{
    m_dialogs.MessageDlg(this, text, TMsgDlgType::mtWarning, mbOK);
}

void TFormCommandMain::Inform(const QString& text)
{
    m_dialogs.MessageDlg(this, text, TMsgDlgType::mtInformation, mbOK);
}

void TFormCommandMain::StartUp()
{
    if (m_startUpDone)
        return;
    // Set before any dialog: a message box may run its own event loop, in which the queued call
    // could arrive while this one is still under way.
    m_startUpDone = true;

    if (m_arguments.empty()) {
        Warn(QStringLiteral(u"引数が指定されていません。"));
        close();
        return;
    }
    const QString path = Text(m_arguments.front());
    // With an error code the check does not throw: a path that cannot be examined gives false and
    // gets the same warning as a missing file.
    std::error_code error;
    // anything but a plain file (a folder, a pipe) is no parameter file
    if (!std::filesystem::is_regular_file(std::filesystem::path(Utf16ToUtf8(m_arguments.front())), error)) {
        Warn(QStringLiteral(u"引数で指定されたファイルは見つかりませんでした。\n") + path);
        close();
        return;
    }
    try {
        ReadRequest(path);
    } catch (const std::exception& e) {
        // a request the tool cannot act on ends it, as a missing one does
        Warn(ErrorText(e));
        close();
    }
}

void TFormCommandMain::ReadRequest(const QString& path)
{
    const TFileverb::TParamFile param = TFileverb::ReadParamFile(std::filesystem::path(path.toStdString()));
    // Tested before CheckExt, so a missing extension gets a message of its own.
    if (param.Ext.empty()) {
        Warn(QStringLiteral(u"拡張子が設定されていません。"));
        close();
        return;
    }
    // Runs before any field is filled. An exception from it goes to StartUp, which warns and
    // closes the window.
    TLinkExtentionBase::CheckExt(param.Ext);

    m_staticTextExt->setText(Text(param.Ext));
    m_new.command->setText(Text(param.Command));
    m_new.fileType->setText(Text(param.FileType));
    m_new.iconFile->setText(Text(param.IconFile));
    m_new.iconIndex->setText(Text(TDecimalText::Format(param.IconIndex)));
    // The setText calls above already redraw when a text changes; this one draws from the
    // request's number itself, with no way round through text.
    DrawIcon(*m_new.image, Text(param.IconFile), param.IconIndex);
    m_labelUser->setText(QStringLiteral(u"対象：") + Text(param.GetTargetName()));

    const std::u16string ext = param.Ext;
    m_old.command->setText(Text(TLinkExtention::GetCommand(m_store, ext)));
    m_old.fileType->setText(Text(TLinkExtention::GetFileType(m_store, ext)));
    const TLinkExtention::TIconInfo icon = TLinkExtention::GetIconInfo(m_store, ext);
    m_old.iconFile->setText(Text(icon.IconFile));
    m_old.iconIndex->setText(Text(TDecimalText::Format(icon.IconIndex)));
    DrawIcon(*m_old.image, m_old.iconFile->text(), icon.IconIndex);
    // The command decides: an extension whose ProgID has a description or an icon but no open
    // command still counts as not associated.
    if (m_old.command->text().isEmpty()) {
        m_panelOld->hide();
        m_panelNone->show();
    }

    if (param.TaskCommand == TFileverb::kTaskLink) {
        BindOkButton(m_actionExtLink);
    } else if (param.TaskCommand == TFileverb::kTaskUnlink) {
        m_groupBoxNew->hide();
        BindOkButton(m_actionExtUnlink);
        // the window closes up over the hidden group rather than keep a blank band in its place
        layout()->activate();
        // The size hint leaves out the hidden group only after the layout has been activated, so
        // the order matters. The width stays, and the lower window is centred again.
        resize(width(), sizeHint().height());
        CentreOnScreen();
    }
    // The actions take their other inputs from the widgets; these two have no field to be read
    // from, so they are kept as members.
    m_close = param.Close;
    m_allUsers = param.AllUsers;
}

void TFormCommandMain::DrawIcon(QLabel& image, const QString& iconFile, int index)
{
    // A new white canvas each time, so nothing of the former icon remains when the new one cannot
    // be read.
    QPixmap canvas(image.size());
    canvas.fill(Qt::white);
    const QImage icon = TIconImage::Extract(iconFile, index);
    if (!icon.isNull()) {
        QPainter painter(&canvas);
        // Shrinks but does not enlarge: 64 by 32 becomes 32 by 16, while 16 by 16 keeps its size
        // and sits in the top left corner.
        const QImage fitted = icon.width() > canvas.width() || icon.height() > canvas.height()
            ? icon.scaled(canvas.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)
            : icon;
        painter.drawImage(0, 0, fitted);
    }
    image.setPixmap(canvas);
}

void TFormCommandMain::ActionExtLinkExecute()
{
    const QString ext = m_staticTextExt->text();
    // The label is empty until ReadRequest has filled it, so this also stops an action started
    // without a request.
    if (ext.isEmpty()) {
        Warn(QStringLiteral(u"拡張子が設定されていません。"));
        return;
    }
    if (m_new.command->text().isEmpty()) {
        Warn(QStringLiteral(u"実行プログラムが設定されていません。"));
        return;
    }
    // The tests run left to right, so *index is read only when there is a number. Extract really
    // loads the picture: a missing file and a number past the last picture both end here, before
    // anything is written.
    const std::optional<int> index = TDecimalText::Parse(Text(m_new.iconIndex->text()));
    if (!index || *index < 0 || TIconImage::Extract(m_new.iconFile->text(), *index).isNull()) {
        Warn(QStringLiteral(u"アイコンが設定されていません"));
        return;
    }
    const QString question
        = QStringLiteral(u"拡張子「") + ext + QStringLiteral(u"」の関連づけを登録します。\nよろしいですか？");
    // No and Cancel alike leave the registry untouched.
    if (m_dialogs.MessageDlg(this, question, TMsgDlgType::mtConfirmation, mbYes | mbNo | mbCancel)
        != TModalResult::mrYes)
        return;
    try {
        // Lives only inside the try block, so the wait cursor is gone before Warn or Inform opens
        // its dialog, also when Link throws.
        const TCursorHourGlass hourGlass(Qt::WaitCursor);
        TLinkExtention::Link(m_store, Text(ext), Text(m_new.command->text()), Text(m_new.iconFile->text()), *index,
                             Text(m_new.fileType->text()), m_allUsers);
    } catch (const std::exception& e) {
        Warn(ErrorText(e));
        // The window stays open with its fields as they are, so the user can correct them and try
        // again.
        return;
    }
    Inform(QStringLiteral(u"関連づけを登録しました。"));
    CloseAfterTask();
}

void TFormCommandMain::ActionExtUnlinkExecute()
{
    const QString ext = m_staticTextExt->text();
    if (ext.isEmpty()) {
        Warn(QStringLiteral(u"拡張子が設定されていません。"));
        return;
    }
    // Unlike registering, this starts without a question. It needs only the extension and
    // m_allUsers; the new settings, hidden for this task, are not looked at.
    try {
        const TCursorHourGlass hourGlass(Qt::WaitCursor);
        TLinkExtention::Unlink(m_store, Text(ext), m_allUsers);
    } catch (const std::exception& e) {
        Warn(ErrorText(e));
        return;
    }
    Inform(QStringLiteral(u"関連づけを削除しました。"));
    CloseAfterTask();
}

void TFormCommandMain::CloseAfterTask()
{
    // Both actions come here only after success, once the message has been answered. Values other
    // than 1, such as the default 0, leave the window open.
    if (m_close == 1)
        close();
}
