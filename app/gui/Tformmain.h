#pragma once

#include "app/IClock.h"
#include "app/IWindowPlacement.h"
#include "app/Ttirovacsvsavetype.h"
#include "common/DateTime.h"
#include "order/Ttirovaorderitem.h"
#include "orderdb/Tfieldoptions.h"
#include "platform/dialogs/IDialogs.h"
#include "sources/Tmailtype.h"

#include <QMainWindow>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSystemTrayIcon;
class QTabWidget;
class QTimer;
class QToolBar;
class QTreeWidget;
class IConditionToReceiveEmailList;
class TCSVConverterMaker;
class TFormSettingTimerLog;
class TFormPop3EventLog;
class TFrameLoadDate;
class TProject;
class TWorkerThread;

// The application's main window: the five pages on which a project is edited, the project commands,
// the conversion run with its log and progress, the timer and the tray.
class TFormMain : public QMainWindow, public IWindowPlacement
{
public:
    using TDeliveryDateTypes = OrderItem::TTirovaOrderItem::TDeliveryDateTypes;

    struct TOptions
    {
        // the program's arguments after its own name
        std::vector<std::u16string> Arguments;
        std::shared_ptr<const IClock> Clock = GetSystemClock();
    };

    TFormMain(IDialogs& dialogs, TOptions options, QWidget* parent = nullptr);
    ~TFormMain() override;

    // start-up and the project commands
    void StartUp();
    std::u16string GetCommandLineProject() const;
    void ActionFileNewExecute();
    void ActionFileOpenExecute();
    bool LoadProject(const std::u16string& path);
    void MenuFileClick();
    void MenuReOpenItemClick(int index);
    void ActionFileSaveExecute();
    void ActionFileSaveAsExecute();
    // 1 saved, 0 nothing saved, -1 the save failed
    int SaveCurrentProject();
    int SaveProjectAs();
    bool SaveProject(const std::u16string& path);
    void SetProjectFileName(const std::u16string& path);
    const std::u16string& GetProjectFileName() const { return m_projectFileName; }
    void SetProject(std::unique_ptr<TProject> project);
    // the controls copied into the owned project, which is returned
    TProject& ProjectFromForm();
    TProject& Project() const { return *m_project; }
    void ShowReceiveSetting(const TProject& project);
    // Whether the project may start its timer by itself and run its programs: one of the user's own or
    // one he let do so; otherwise he is asked, and a yes is kept for the file.
    bool ConfirmProjectApproval();

    // the conversion run
    bool Convert();
    void ConfirmCancel();
    // any thread: the run's last mail is converted, so that it can no longer be stopped
    void EndOfMails();
    void SetRunSummary(const QString& text);
    std::unique_ptr<TCSVConverterMaker> CreateConverterMaker(const TProject& project) const;
    bool IsRunning() const { return m_runActive; }
    // Waits for a worker run to end, handling events meanwhile; false when a run goes on all the same.
    bool WaitForRunEnd();
    void AddConvertLog(const QString& text);
    void SetProgress(int maximum);
    void StepProgress();
    // the receive step; true when receiving finished
    bool ReceiveMail();
    // 0 finished, 1 cancelled, 2 not finished
    int RunReceive(std::shared_ptr<const IConditionToReceiveEmailList> condition);
    void ShowErrorLog();
    // the receive window over the project's receive settings, its lines to the protocol log
    int ShowReceiveWindow(std::shared_ptr<const IConditionToReceiveEmailList> condition);

    // the receive, settings and help commands
    void ActionSettingPop3Execute();
    void ActionEmlReceiveExecute();
    void ActionSettingPop3ClearLogExecute();
    void ActionSettingPop3LogSaveExecute();
    void ActionSettingPop3LogShowExecute();
    void MenuPop3Click();
    void FormEmlReceiveLog(const std::u16string& text, bool detail);
    void ActionSettingCommonExecute();
    void ActionHelpHelpExecute();

    // the timer
    void ActionTimerExecute();
    void SetTimerEnabled(bool on);
    void Timer1Timer();
    void ActionSettingTimerExecute();

    // page 1
    void ComboBoxMailTypeChange();
    void ActionSelectDirectoryExecute();
    TMailType GetMailType() const;
    // page 2
    void SelectCsvFile(QLineEdit& pathEdit, QComboBox& encodingList);
    // page 3
    void ShowFieldOptions(const TFieldOptions& options);
    TFieldOptions GetFieldOptions() const;
    void ShowDeliveryDateTypes(const TDeliveryDateTypes& types);
    TDeliveryDateTypes GetDeliveryDateTypes() const;
    void ShowItemChoices(const std::vector<std::u16string>& choices);
    std::vector<std::u16string> GetItemChoices() const;
    void ActionItemChoiceInsertExecute();
    void ActionItemChoiceUpdateExecute();
    void ActionItemChoiceDeleteExecute();
    void ActionItemChoiceCopyExecute();
    void ActionItemChoiceMoveUpExecute();
    void ActionItemChoiceMoveDownExecute();
    void ShowCsvSaveType(const TTirovaCsvSaveType& outputs);
    TTirovaCsvSaveType GetCsvSaveType() const;
    // page 4
    void ResetAfterTaskControls();
    void CheckBoxAfterMoveMailClick();
    void ComboBoxAfterMoveTypeChange();
    void ActionAfterMoveMailDirSelectExecute();
    // page 5
    void ShowCommandLinePrograms();
    void ActionCommandLineInsertExecute();
    void ActionCommandLineUpdateExecute();
    void ActionCommandLineDeleteExecute();
    void ActionCommandLineMoveUpExecute();
    void ActionCommandLineMoveDownExecute();

    // the run view instead of the editing pages, or back
    void SetRunView(bool running);
    void SetEditingEnabled(bool enabled);

    TFrameLoadDate& FrameLoadDate() const { return *m_frameLoadDate; }
    TFormSettingTimerLog& TimerLog() const { return *m_timerLog; }

    // the window's place, size and state for the per-user settings
    TWindowPosition GetBounds() const override;
    void SetBounds(const TWindowPosition& position) override;
    int GetWindowState() const override;
    void SetWindowState(int state) override;
    std::optional<TWindowPosition> GetNormalBounds() const override;
    void Hide() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct TCsvControls
    {
        QLineEdit* path = nullptr;
        QComboBox* encoding = nullptr;
        QComboBox* isNew = nullptr;
    };

    QAction* NewAction(const char* name, const QString& caption, const QString& hint);
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void CreatePanels();
    QWidget* CreateLoadConditionPage();
    QWidget* CreateSaveCsvPage();
    QGroupBox* CreateCsvPanel(const char* panelName, const QString& caption, const char* prefix,
                              const QString& pathLabel, const QString& pathHint, QAction* browse,
                              TCsvControls& controls);
    QWidget* CreateParameterPage();
    QWidget* CreateAfterConditionPage();
    QWidget* CreateCommandLinePage();
    QWidget* CreateConvertPanel();
    int SelectedRow(const QTreeWidget& list) const;
    void SelectRow(QTreeWidget& list, int row);
    bool ConfirmDelete();
    void ConnectCommands();
    void ConnectReceiveCommands();
    void Warn(const QString& text);
    bool InTaskTray() const;
    void RememberProjectApproval();
    void SwitchTimer(bool on);
    void RunOnWorker(std::unique_ptr<TCSVConverterMaker> maker);
    void RunInMainThread(std::unique_ptr<TCSVConverterMaker> maker);
    void JvThread1Begin();
    void JvThread1Finish();
    void JvThread1CancelExecute();
    // holds the worker at its stop test before the next mail; false, the worker let go, when it has none
    bool HoldAtStopTest();
    void ShowRunFailure(const std::exception_ptr& failure);
    void ApplyProgress();
    void SelectProgram(int row);

    IDialogs& m_dialogs;
    TOptions m_options;
    std::u16string m_projectFileName;
    std::unique_ptr<TProject> m_project;
    bool m_startUpDone = false;
    bool m_projectApproved = true;
    bool m_receiveFinished = false;
    bool m_outlookCancel = false;
    // the protocol log while logging is on (or once shown); a child of the window
    TFormPop3EventLog* m_pop3EventLog = nullptr;

    // the run
    bool m_runActive = false;
    bool m_workerRun = false;
    bool m_cancelTaken = false;
    std::atomic<bool> m_stoppable{false};
    bool m_confirmingCancel = false;
    QString m_runSummary;
    bool m_cancelNoticePending = false;
    bool m_cursorShown = false;
    bool m_closeAfterRun = false;
    std::vector<std::pair<QAction*, bool>> m_runDisabled;
    std::atomic<int> m_stepped{0};
    QTimer* m_progressTimer = nullptr;

    TFileDialogOptions m_openDialog1;
    TFileDialogOptions m_saveDialog1;
    TFileDialogOptions m_saveTextFileDialog1;

    QAction* m_actionFileNew = nullptr;
    QAction* m_actionFileOpen = nullptr;
    QAction* m_actionFileSave = nullptr;
    QAction* m_actionFileSaveAs = nullptr;
    QAction* m_actionFileExit = nullptr;
    QAction* m_actionConvert = nullptr;
    QAction* m_actionTimer = nullptr;
    QAction* m_actionSettingTimer = nullptr;
    QAction* m_actionSettingTimerLog = nullptr;
    QAction* m_actionSettingPop3 = nullptr;
    QAction* m_actionEmlReceive = nullptr;
    QAction* m_actionSettingPop3LogSave = nullptr;
    QAction* m_actionSettingPop3LogShow = nullptr;
    QAction* m_actionSettingPop3ClearLog = nullptr;
    QAction* m_actionSettingCommon = nullptr;
    QAction* m_actionHelpHelp = nullptr;
    QAction* m_actionHelpVersion = nullptr;
    QAction* m_actionHelpShowDownloadPage = nullptr;
    QAction* m_actionSelectDirectory = nullptr;
    QAction* m_actionCsvSaveOrderPathSelect = nullptr;
    QAction* m_actionCsvSaveItemPathSelect = nullptr;
    QAction* m_actionCsvSaveCancelPathSelect = nullptr;
    QAction* m_actionAfterMoveMailDirSelect = nullptr;
    QAction* m_actionItemChoiceInsert = nullptr;
    QAction* m_actionItemChoiceUpdate = nullptr;
    QAction* m_actionItemChoiceDelete = nullptr;
    QAction* m_actionItemChoiceCopy = nullptr;
    QAction* m_actionItemChoiceMoveUp = nullptr;
    QAction* m_actionItemChoiceMoveDown = nullptr;
    QAction* m_actionCommandLineInsert = nullptr;
    QAction* m_actionCommandLineUpdate = nullptr;
    QAction* m_actionCommandLineDelete = nullptr;
    QAction* m_actionCommandLineMoveUp = nullptr;
    QAction* m_actionCommandLineMoveDown = nullptr;

    QMenu* m_menuFile = nullptr;
    QMenu* m_menuFileReOpen = nullptr;
    QMenu* m_menuPop3 = nullptr;
    QToolBar* m_toolBar1 = nullptr;

    QWidget* m_panelMain = nullptr;
    QTabWidget* m_pageControlMain = nullptr;
    QGroupBox* m_categoryPanelSettingPop3 = nullptr;
    QLabel* m_staticTextSettingPop3 = nullptr;
    QComboBox* m_comboBoxMailType = nullptr;
    QComboBox* m_comboBoxDirectory = nullptr;
    TFrameLoadDate* m_frameLoadDate = nullptr;
    TCsvControls m_order;
    TCsvControls m_item;
    TCsvControls m_cancel;
    QCheckBox* m_checkBoxWrappings = nullptr;
    QCheckBox* m_checkBoxDeliveryCost = nullptr;
    QCheckBox* m_checkBoxDeliveryDateDay = nullptr;
    QCheckBox* m_checkBoxDeliveryDateTime = nullptr;
    QCheckBox* m_checkBoxDeliveryDateNote = nullptr;
    QTreeWidget* m_listViewItemChoice = nullptr;
    QCheckBox* m_checkBoxAfterMoveMail = nullptr;
    QComboBox* m_comboBoxAfterMoveType = nullptr;
    QLineEdit* m_editAfterMailDir = nullptr;
    QLabel* m_labelAfterMailDir = nullptr;
    QWidget* m_btnAfterMoveMailDirSelect = nullptr;
    QTreeWidget* m_listViewCommandLine = nullptr;

    QWidget* m_panelConvert = nullptr;
    QPlainTextEdit* m_memoConvertLog = nullptr;
    QProgressBar* m_progressBarConvert = nullptr;
    QPushButton* m_btnConvertCancel = nullptr;

    QTimer* m_timer1 = nullptr;
    QSystemTrayIcon* m_trayIcon1 = nullptr;
    TFormSettingTimerLog* m_timerLog = nullptr;
    // last, so that it goes first: a run still going ends before anything it reads
    std::unique_ptr<TWorkerThread> m_jvThread1;
};
