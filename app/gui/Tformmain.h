#pragma once

#include "app/IClock.h"
#include "common/DateTime.h"
#include "order/Ttirovaorderitem.h"
#include "orderdb/Tfieldoptions.h"
#include "platform/dialogs/IDialogs.h"
#include "sources/Tmailtype.h"

#include <QMainWindow>

#include <memory>
#include <string>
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
class TFormSettingTimerLog;
class TFrameLoadDate;

// The application's main window: the five pages on which a project is edited, the project commands,
// the conversion run with its log and progress, the timer and the tray.
class TFormMain : public QMainWindow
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
    // page 4
    void ResetAfterTaskControls();
    void CheckBoxAfterMoveMailClick();
    void ComboBoxAfterMoveTypeChange();
    void ActionAfterMoveMailDirSelectExecute();

    // the run view instead of the editing pages, or back
    void SetRunView(bool running);
    void SetEditingEnabled(bool enabled);

    TFrameLoadDate& FrameLoadDate() const { return *m_frameLoadDate; }
    TFormSettingTimerLog& TimerLog() const { return *m_timerLog; }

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

    IDialogs& m_dialogs;
    TOptions m_options;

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
};
