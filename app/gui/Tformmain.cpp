/*
 * Builds the main window and ties its commands to the methods that carry them out. Actions are
 * made first, then the menus, tool bar and pages that show them, then the timers, tray icon, log
 * window and worker, and the connections come after these because they need the pointers set
 * before. From then on a click or timer tick goes through a lambda to a method of the window.
 * SetRunView swaps the editing pages for the run panel and back.
 */
#include "app/gui/Tformmain.h"

#include "app/Tproject.h"
#include "app/gui/CenterOnOwner.h"
#include "app/gui/ProductLinks.h"
#include "app/gui/Tformaboutbox.h"
#include "app/gui/Tframeloaddate.h"
#include "app/gui/Tformsettingtimerlog.h"
#include "common/Tstringutility.h"
#include "common/gui/QtText.h"
#include "platform/dialogs/Hint.h"
#include "platform/thread/WorkerThread.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// how often the progress bar follows a worker run
constexpr int kProgressMilliseconds = 50;
} // namespace

// The options are moved into m_options, so the body has to read m_options and not the parameter,
// which is left emptied.
TFormMain::TFormMain(IDialogs& dialogs, TOptions options, QWidget* parent)
    : QMainWindow(parent)
    , m_dialogs(dialogs)
    , m_options(std::move(options))
{
    setObjectName(QStringLiteral("FormMain"));
    setWindowTitle(ToQString(kApplicationTitle));
    // The menus and the tool bar take the action pointers as they are at that moment, so this call
    // has to stay ahead of them.
    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreatePanels();
    auto* statusBar1 = new QStatusBar(this);
    statusBar1->setObjectName(QStringLiteral("StatusBar1"));
    setStatusBar(statusBar1);

    // Neither this timer nor the progress timer is started here; creating them only makes them
    // ready to be connected.
    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    // A tray icon is invisible until it is shown, so creating it puts nothing in the tray yet.
    m_trayIcon1 = new QSystemTrayIcon(this);
    m_trayIcon1->setObjectName(QStringLiteral("TrayIcon1"));
    m_timerLog = new TFormSettingTimerLog(this, m_options.Clock);
    m_progressTimer = new QTimer(this);
    m_progressTimer->setInterval(kProgressMilliseconds);
    // The destructor uses this pointer without a null test, so the worker object has to exist for
    // the whole life of the window, even when no run is ever started.
    m_jvThread1 = std::make_unique<TWorkerThread>(*this);
    // Project() dereferences m_project without a test, so there is an empty project before the
    // first command can run.
    m_project = std::make_unique<TProject>();
    // Connecting needs the finished objects: a connect on a null sender fails with no more than a
    // run-time warning, and the command would do nothing.
    ConnectCommands();
    ConnectReceiveCommands();

    // the design's client area of 461 x 372, scaled to the sizes of Qt's controls
    resize(576,
           465 + menuBar()->sizeHint().height() + m_toolBar1->sizeHint().height() + statusBar1->sizeHint().height());
    // Centres the window on the area left free by the task bar. With 1920 x 1040 free at the
    // origin and a window of 576 x 600, the centres are (959, 519) and (287, 299), so it moves to
    // (672, 220). Without a screen the place is left to the system.
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    // Both panels sit in the same layout, so one has to be hidden before the window first appears.
    // Showing a child here does not open the window itself.
    SetRunView(false);
    SetProjectFileName(u"");
    ActionFileNewExecute();
    // the per-user settings and the project of the command line at the first idle moment
    QTimer::singleShot(0, this, [this] { StartUp(); });
}

// The body runs while every member still exists. Afterwards the members go in reverse order of
// declaration, the worker first and the project later, and the child widgets go last with the base
// class.
TFormMain::~TFormMain()
{
    // a run still going ends before the project it reads goes
    if (m_jvThread1->IsRunning())
        m_jvThread1->TerminateWaitFor();
}

// Each connection has the window as its context object, so it ends with the window. The lambdas
// also drop what the methods do not take, such as the checked state that triggered sends.
void TFormMain::ConnectCommands()
{
    connect(m_actionFileNew, &QAction::triggered, this, [this] { ActionFileNewExecute(); });
    connect(m_actionFileOpen, &QAction::triggered, this, [this] { ActionFileOpenExecute(); });
    connect(m_actionFileSave, &QAction::triggered, this, [this] { ActionFileSaveExecute(); });
    connect(m_actionFileSaveAs, &QAction::triggered, this, [this] { ActionFileSaveAsExecute(); });
    // aboutToShow comes each time before the menu is drawn, so what the handler changes is already
    // seen in that opening.
    connect(m_menuFile, &QMenu::aboutToShow, this, [this] { MenuFileClick(); });
    // The result of Convert is dropped here; it matters only to callers that invoke the method
    // directly.
    connect(m_actionConvert, &QAction::triggered, this, [this] { Convert(); });
    connect(m_btnConvertCancel, &QPushButton::clicked, this, [this] { ConfirmCancel(); });
    // Widgets may be touched only in the GUI thread, so the bar is moved by this timer's tick
    // there and not by the worker.
    connect(m_progressTimer, &QTimer::timeout, this, [this] { ApplyProgress(); });
    // triggered, unlike toggled, is not sent by setChecked, so code can set the tick of the action
    // without starting the command again.
    connect(m_actionTimer, &QAction::triggered, this, [this] { ActionTimerExecute(); });
    connect(m_timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    connect(m_actionSettingTimer, &QAction::triggered, this, [this] { ActionSettingTimerExecute(); });
    // Trigger is a plain click; other reasons, such as the context menu or a middle click, do
    // nothing here. showNormal also brings the window back from the minimised state.
    connect(m_trayIcon1, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            showNormal();
    });
    connect(m_actionCommandLineInsert, &QAction::triggered, this, [this] { ActionCommandLineInsertExecute(); });
    connect(m_actionCommandLineUpdate, &QAction::triggered, this, [this] { ActionCommandLineUpdateExecute(); });
    connect(m_actionCommandLineDelete, &QAction::triggered, this, [this] { ActionCommandLineDeleteExecute(); });
    connect(m_actionCommandLineMoveUp, &QAction::triggered, this, [this] { ActionCommandLineMoveUpExecute(); });
    connect(m_actionCommandLineMoveDown, &QAction::triggered, this, [this] { ActionCommandLineMoveDownExecute(); });
    // A double click does the same as the update command, but calls the method directly, so the
    // enabled state of the action has no say in it.
    connect(m_listViewCommandLine, &QTreeWidget::itemDoubleClicked, this, [this] { ActionCommandLineUpdateExecute(); });
}

// The action belongs to the window but is not added to any widget here. Its shortcut works only
// once a menu or tool bar holds it.
QAction* TFormMain::NewAction(const char* name, const QString& caption, const QString& hint)
{
    auto* action = new QAction(caption, this);
    action->setObjectName(QString::fromLatin1(name));
    // A hint can hold a short and a long text parted by a bar, as in "新規作成|新しいファイルを作成します"; it is
    // passed on whole. An empty hint leaves the action as Qt made it.
    if (!hint.isEmpty())
        THint::Apply(*action, hint);
    return action;
}

// Some actions are connected right here and the others in ConnectCommands, so look in both places
// before adding a connection: a second one would run the command twice per click.
void TFormMain::CreateActions()
{
    QStyle* look = style();
    m_actionFileNew = NewAction("ActionFileNew", QStringLiteral(u"新規作成(&N)"),
                                QStringLiteral(u"新規作成|新しいファイルを作成します"));
    m_actionFileNew->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    m_actionFileNew->setIcon(look->standardIcon(QStyle::SP_FileIcon));
    m_actionFileOpen
        = NewAction("ActionFileOpen", QStringLiteral(u"開く(&O)..."), QStringLiteral(u"開く|既存のファイルを開きます"));
    m_actionFileOpen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    m_actionFileOpen->setIcon(look->standardIcon(QStyle::SP_DialogOpenButton));
    m_actionFileSave = NewAction("ActionFileSave", QStringLiteral(u"上書き保存(&S)"),
                                 QStringLiteral(u"上書き保存|編集中のファイルを上書き保存します"));
    m_actionFileSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    m_actionFileSave->setIcon(look->standardIcon(QStyle::SP_DialogSaveButton));
    m_actionFileSaveAs = NewAction("ActionFileSaveAs", QStringLiteral(u"名前をつけて保存(&A)..."),
                                   QStringLiteral(u"名前をつけて保存|編集中のファイルを新しい名前で保存します"));
    m_actionFileExit = NewAction("ActionFileExit", QStringLiteral(u"終了(&X)"),
                                 QStringLiteral(u"終了|アプリケーションを終了します"));
    // Closing by this command goes through closeEvent just like the title bar button, so both meet
    // the same handling there.
    connect(m_actionFileExit, &QAction::triggered, this, &QWidget::close);

    m_actionConvert = NewAction("ActionConvert", QStringLiteral(u"変換(&Y)"),
                                QStringLiteral(u"変換|メールの変換処理を実行します。"));
    m_actionConvert->setShortcut(QKeySequence(Qt::Key_F5));
    m_actionConvert->setIcon(look->standardIcon(QStyle::SP_MediaPlay));
    m_actionTimer = NewAction("ActionTimer", QStringLiteral(u"タイマー"),
                              QStringLiteral(u"タイマー|タイマーの有効・無効を切り替えます"));
    // Qt flips the tick of a checkable action before it sends triggered, so a handler finds the
    // new state already set.
    m_actionTimer->setCheckable(true);
    m_actionTimer->setIcon(look->standardIcon(QStyle::SP_BrowserReload));
    m_actionSettingTimer = NewAction("ActionSettingTimer", QStringLiteral(u"タイマー設定(&T)"),
                                     QStringLiteral(u"タイマー設定|タイマーの設定を行います。"));
    m_actionSettingTimerLog
        = NewAction("ActionSettingTimerLog", QStringLiteral(u"タイマー実行記録(&R)"),
                    QStringLiteral(u"タイマー実行記録|タイマーで変換処理を実行した履歴を表示します。"));
    // m_timerLog is still null when this is connected. That does no harm, as the lambda reads the
    // member only when the command is used, after the constructor has created the window.
    connect(m_actionSettingTimerLog, &QAction::triggered, this, [this] {
        // Centred only when coming from hidden, so that a window the user has moved stays where it
        // is.
        if (!m_timerLog->isVisible())
            CenterOnOwner(*m_timerLog);
        m_timerLog->show();
        // show() does nothing for a window that is already visible, so raise() is what brings it
        // out from behind others.
        m_timerLog->raise();
    });

    m_actionSettingPop3
        = NewAction("ActionSettingPop3", QStringLiteral(u"メールサーバーの設定(&M)"),
                    QStringLiteral(u"メールサーバーの設定|メールを受信するためのメールサーバーの設定を行います。"));
    m_actionEmlReceive = NewAction("ActionEmlReceive", QStringLiteral(u"メール受信(&R)"),
                                   QStringLiteral(u"メール受信|メールを受信します。"));
    m_actionEmlReceive->setIcon(look->standardIcon(QStyle::SP_ArrowDown));
    m_actionSettingPop3LogSave = NewAction("ActionSettingPop3LogSave", QStringLiteral(u"プロトコルログをとる"),
                                           QStringLiteral(u"プロトコルログをとる|サーバーとのやりとりを記録します。"));
    m_actionSettingPop3LogSave->setCheckable(true);
    m_actionSettingPop3LogShow
        = NewAction("ActionSettingPop3LogShow", QStringLiteral(u"プロトコルログを表示する"),
                    QStringLiteral(u"プロトコルログを表示する|サーバーとのやりとりを表示します。"));
    m_actionSettingPop3ClearLog = NewAction(
        "ActionSettingPop3ClearLog", QStringLiteral(u"メール受信記録の初期化"),
        QStringLiteral(u"メール受信記録の初期化|メールの受信記録を初期化します。受信済みのメールを再度受信できます。"));
    m_actionSettingCommon = NewAction("ActionSettingCommon", QStringLiteral(u"全般設定(&G)"),
                                      QStringLiteral(u"全般設定|全般の設定を行う「設定画面」を表示します。"));

    m_actionHelpHelp
        = NewAction("ActionHelpHelp", QStringLiteral(u"ヘルプ"), QStringLiteral(u"ヘルプ|ヘルプを表示します。"));
    // The key comes from the platform's standard for help, F1 on Windows.
    m_actionHelpHelp->setShortcut(QKeySequence::HelpContents);
    m_actionHelpVersion = NewAction("ActionHelpVersion", QStringLiteral(u"バージョン情報"),
                                    QStringLiteral(u"バージョン情報|バージョン情報を表示します"));
    // The box lives on the stack: exec() returns only when it is closed, and it is destroyed right
    // after.
    connect(m_actionHelpVersion, &QAction::triggered, this, [this] {
        TFormAboutBox box(this);
        box.exec();
    });
    m_actionHelpShowDownloadPage
        = NewAction("ActionHelpShowDownloadPage", QStringLiteral(u"最新版のダウンロード"),
                    QStringLiteral(u"最新版のダウンロード|TovrenTirova版のホームページを表示します。"));
    connect(m_actionHelpShowDownloadPage, &QAction::triggered, this, [] { TStringUtility::OpenFile(kProductPageUrl); });

    m_actionSelectDirectory = NewAction(
        "ActionSelectDirectory", QStringLiteral(u"参照(&S)"),
        QStringLiteral(u"参照|選択されているメールの処理方法にあわせてメールの場所を指定するダイアログが表示します。"));
    connect(m_actionSelectDirectory, &QAction::triggered, this, [this] { ActionSelectDirectoryExecute(); });
    m_actionCsvSaveOrderPathSelect = NewAction("ActionCsvSaveOrderPathSelect", QStringLiteral(u"参照"),
                                               QStringLiteral(u"注文別CSVファイルの保存場所を選択します。"));
    m_actionCsvSaveItemPathSelect = NewAction("ActionCsvSaveItemPathSelect", QStringLiteral(u"参照"),
                                              QStringLiteral(u"商品別CSVファイルの保存場所を選択します。"));
    // This action carries an object name of another pattern than its two neighbours and has no
    // hint. Whoever looks it up by name needs exactly this string.
    m_actionCsvSaveCancelPathSelect = NewAction("EditCancelPathRightButton", QStringLiteral(u"参照"), QString());
    for (QAction* browse :
         {m_actionCsvSaveOrderPathSelect, m_actionCsvSaveItemPathSelect, m_actionCsvSaveCancelPathSelect})
        browse->setIcon(look->standardIcon(QStyle::SP_DirOpenIcon));
    m_actionAfterMoveMailDirSelect = NewAction("ActionAfterMoveMailDirSelect", QStringLiteral(u"参照"),
                                               QStringLiteral(u"移動先フォルダの参照|移動先フォルダを参照します。"));
    connect(m_actionAfterMoveMailDirSelect, &QAction::triggered, this,
            [this] { ActionAfterMoveMailDirSelectExecute(); });

    m_actionItemChoiceInsert
        = NewAction("ActionItemChoiceInsert", QStringLiteral(u"追加(&I)"), QStringLiteral(u"項目選択肢を追加します。"));
    m_actionItemChoiceUpdate = NewAction("ActionItemChoiceUpdate", QStringLiteral(u"修正(&U)"),
                                         QStringLiteral(u"選択されている項目選択肢を修正します。"));
    m_actionItemChoiceDelete = NewAction("ActionItemChoiceDelete", QStringLiteral(u"削除(&D)"),
                                         QStringLiteral(u"選択されている項目選択肢を削除します。"));
    m_actionItemChoiceCopy = NewAction("ActionItemChoiceCopy", QStringLiteral(u"複製(&L)"),
                                       QStringLiteral(u"選択されている項目選択肢を複製します。"));
    m_actionItemChoiceMoveUp = NewAction("ActionItemChoiceMoveUp", QStringLiteral(u"上へ"),
                                         QStringLiteral(u"選択されている項目選択肢を上へ移動します。"));
    m_actionItemChoiceMoveDown = NewAction("ActionItemChoiceMoveDown", QStringLiteral(u"下へ"),
                                           QStringLiteral(u"選択されている項目選択肢を下へ移動します。"));
    // The lambdas capture only the window, so they can be connected before the list of the page
    // has been created.
    connect(m_actionItemChoiceInsert, &QAction::triggered, this, [this] { ActionItemChoiceInsertExecute(); });
    connect(m_actionItemChoiceUpdate, &QAction::triggered, this, [this] { ActionItemChoiceUpdateExecute(); });
    connect(m_actionItemChoiceDelete, &QAction::triggered, this, [this] { ActionItemChoiceDeleteExecute(); });
    connect(m_actionItemChoiceCopy, &QAction::triggered, this, [this] { ActionItemChoiceCopyExecute(); });
    connect(m_actionItemChoiceMoveUp, &QAction::triggered, this, [this] { ActionItemChoiceMoveUpExecute(); });
    connect(m_actionItemChoiceMoveDown, &QAction::triggered, this, [this] { ActionItemChoiceMoveDownExecute(); });

    m_actionCommandLineInsert = NewAction("ActionCommandLineInsert", QStringLiteral(u"追加(&I)"),
                                          QStringLiteral(u"変換後実行プログラムを追加します。"));
    m_actionCommandLineUpdate = NewAction("ActionCommandLineUpdate", QStringLiteral(u"修正(&U)"),
                                          QStringLiteral(u"選択されている変換後実行プログラムを修正します。"));
    m_actionCommandLineDelete = NewAction("ActionCommandLineDelete", QStringLiteral(u"削除(&D)"),
                                          QStringLiteral(u"選択されている変換後実行プログラムを削除します。"));
    m_actionCommandLineMoveUp = NewAction("ActionCommandLineMoveUp", QStringLiteral(u"上へ"),
                                          QStringLiteral(u"選択されている変換後実行プログラムを上へ移動します。"));
    m_actionCommandLineMoveDown = NewAction("ActionCommandLineMoveDown", QStringLiteral(u"下へ"),
                                            QStringLiteral(u"選択されている変換後実行プログラムを下へ移動します。"));
}

// Entries appear in the order they are added, so moving a call moves the entry. The letter after &
// in a caption is its access key, as in Alt+F for the file menu.
void TFormMain::CreateMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    m_menuFile = bar->addMenu(QStringLiteral(u"ファイル(&F)"));
    m_menuFile->setObjectName(QStringLiteral("MenuFile"));
    m_menuFile->addActions({m_actionFileNew, m_actionFileOpen, m_actionFileSave, m_actionFileSaveAs});
    // The submenu is left empty here; adding it at this point places it below the save commands
    // and above the separator.
    m_menuFileReOpen = m_menuFile->addMenu(QStringLiteral(u"開き直す(&R)"));
    m_menuFileReOpen->setObjectName(QStringLiteral("MenuFileReOpen"));
    m_menuFile->addSeparator();
    m_menuFile->addAction(m_actionFileExit);

    QMenu* run = bar->addMenu(QStringLiteral(u"処理(&R)"));
    run->setObjectName(QStringLiteral("MenuRun"));
    run->addActions({m_actionConvert, m_actionTimer});

    m_menuPop3 = bar->addMenu(QStringLiteral(u"メール受信(&M)"));
    m_menuPop3->setObjectName(QStringLiteral("MenuPop3"));
    m_menuPop3->addActions({m_actionSettingPop3, m_actionEmlReceive});
    m_menuPop3->addSeparator();
    m_menuPop3->addActions({m_actionSettingPop3LogSave, m_actionSettingPop3LogShow});
    m_menuPop3->addSeparator();
    m_menuPop3->addAction(m_actionSettingPop3ClearLog);

    QMenu* settings = bar->addMenu(QStringLiteral(u"設定(&T)"));
    settings->setObjectName(QStringLiteral("MenuSetting"));
    settings->addActions({m_actionSettingCommon, m_actionSettingTimer});
    settings->addSeparator();
    settings->addAction(m_actionSettingTimerLog);

    QMenu* help = bar->addMenu(QStringLiteral(u"ヘルプ(&H)"));
    help->setObjectName(QStringLiteral("MenuHelp"));
    help->addActions({m_actionHelpHelp, m_actionHelpVersion});
    help->addSeparator();
    help->addAction(m_actionHelpShowDownloadPage);
}

// Has to run before the constructor sizes the window, which adds the height hint of this bar to
// its own.
void TFormMain::CreateToolBar()
{
    m_toolBar1 = addToolBar(QStringLiteral("ToolBar1"));
    m_toolBar1->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar1->setMovable(false);
    m_toolBar1->setIconSize(QSize(32, 32));
    m_toolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // These are the same action objects as in the menus, so enabling, ticking or renaming one
    // shows in both places at once.
    m_toolBar1->addActions({m_actionFileNew, m_actionFileOpen, m_actionFileSave});
    m_toolBar1->addSeparator();
    m_toolBar1->addActions({m_actionEmlReceive, m_actionConvert, m_actionTimer});
}

// Puts the editing pages and the run panel one above the other in a single central widget. Both
// stay in the layout for good; SetRunView decides which of them takes up the space.
void TFormMain::CreatePanels()
{
    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);

    m_panelMain = new QWidget(client);
    m_panelMain->setObjectName(QStringLiteral("PanelMain"));
    auto* mainLayout = new QVBoxLayout(m_panelMain);
    mainLayout->setContentsMargins(4, 4, 4, 4);
    m_pageControlMain = new QTabWidget(m_panelMain);
    m_pageControlMain->setObjectName(QStringLiteral("PageControlMain"));
    // The order of the calls below is the tab order, and the digits in the captions count along
    // with it, giving Alt+1 to Alt+5. A page put in between needs the later digits changed too.
    const auto addPage = [this](QWidget* page, const char* name, const QString& caption) {
        page->setObjectName(QString::fromLatin1(name));
        m_pageControlMain->addTab(page, caption);
    };
    addPage(CreateLoadConditionPage(), "TabSheetLoadCondition", QStringLiteral(u"(&1)メール読込設定"));
    addPage(CreateSaveCsvPage(), "TabSheetSaveCsv", QStringLiteral(u"(&2)保存設定"));
    addPage(CreateParameterPage(), "TabSheetParameter", QStringLiteral(u"(&3)詳細項目"));
    addPage(CreateAfterConditionPage(), "TabSheetAfterCondition", QStringLiteral(u"(&4)終了処理"));
    addPage(CreateCommandLinePage(), "TabSheet3", QStringLiteral(u"(&5)変換後実行プログラム"));
    mainLayout->addWidget(m_pageControlMain);
    layout->addWidget(m_panelMain);

    // The panel is created with the window as parent; adding it to the layout hands it over to the
    // central widget.
    m_panelConvert = CreateConvertPanel();
    layout->addWidget(m_panelConvert);
    setCentralWidget(client);
}

QWidget* TFormMain::CreateConvertPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PanelConvert"));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(4, 4, 4, 4);
    m_memoConvertLog = new QPlainTextEdit(panel);
    m_memoConvertLog->setObjectName(QStringLiteral("MemoConvertLog"));
    m_memoConvertLog->setReadOnly(true);
    m_memoConvertLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(m_memoConvertLog);

    auto* status = new QWidget(panel);
    status->setObjectName(QStringLiteral("PanelConvertStatus"));
    auto* statusLayout = new QHBoxLayout(status);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    m_progressBarConvert = new QProgressBar(status);
    m_progressBarConvert->setObjectName(QStringLiteral("ProgressBarConvert"));
    // A range of 0 to 0 makes Qt draw a moving busy bar, which fits as long as no maximum is
    // known.
    m_progressBarConvert->setRange(0, 0);
    m_progressBarConvert->setTextVisible(false);
    // The stretch of 1 gives the bar all the width that the fixed-width button leaves.
    statusLayout->addWidget(m_progressBarConvert, 1);
    m_btnConvertCancel = new QPushButton(QStringLiteral(u"キャンセル"), status);
    m_btnConvertCancel->setObjectName(QStringLiteral("BtnConvertCancel"));
    // The shortcut works only while the button is visible, so Escape reaches it just when the run
    // panel is shown. A later setText would overwrite the shortcut, so the caption has to be set
    // before.
    m_btnConvertCancel->setShortcut(QKeySequence(Qt::Key_Escape));
    // The same 5/4 scale takes 461 x 372 to 576 x 465. In whole numbers 75 * 5 / 4 is 375 / 4 =
    // 93; with 5 / 4 worked out first the factor would be 1 and the width 75.
    m_btnConvertCancel->setFixedWidth(75 * 5 / 4);
    statusLayout->addWidget(m_btnConvertCancel);
    layout->addWidget(status);
    return panel;
}

// Changes only what is seen: no run flag is set or read, so callers keep m_runActive in step
// themselves. Calling it twice with the same value changes nothing more.
void TFormMain::SetRunView(bool running)
{
    // the one goes before the other comes, so that the window never has to hold both
    QWidget* shown = running ? m_panelConvert : m_panelMain;
    // The opposite choice to the line above, so exactly one panel stays visible: with running
    // false the pages are shown and the run panel is hidden.
    QWidget* hidden = running ? m_panelMain : m_panelConvert;
    hidden->hide();
    shown->show();
}
