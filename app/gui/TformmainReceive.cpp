// The receive, settings and help commands of the main window.
#include "app/gui/Tformmain.h"

#include "app/ProjectUidlStore.h"
#include "app/Tappini.h"
#include "app/Tproject.h"
#include "app/gui/Tformsetting.h"
#include "common/TfileutilsShell.h"
#include "common/gui/QtText.h"
#include "receive/gui/Tformconfigpop3.h"
#include "receive/gui/Tformemlreceive.h"
#include "receive/gui/Tformpop3eventlog.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>

namespace {
constexpr int kReceiveSettingHelpContext = 220;
constexpr int kMatchSourceHelpContext = 223;
} // namespace

// Each connection names this window as its context, so Qt drops them when the window is destroyed.
// The actions and the POP3 menu must already exist, and a second call would make every command run
// twice per click.
void TFormMain::ConnectReceiveCommands()
{
    connect(m_actionSettingPop3, &QAction::triggered, this, [this] { ActionSettingPop3Execute(); });
    connect(m_actionEmlReceive, &QAction::triggered, this, [this] { ActionEmlReceiveExecute(); });
    connect(m_actionSettingPop3ClearLog, &QAction::triggered, this, [this] { ActionSettingPop3ClearLogExecute(); });
    connect(m_actionSettingPop3LogSave, &QAction::triggered, this, [this] { ActionSettingPop3LogSaveExecute(); });
    connect(m_actionSettingPop3LogShow, &QAction::triggered, this, [this] { ActionSettingPop3LogShowExecute(); });
    connect(m_menuPop3, &QMenu::aboutToShow, this, [this] { MenuPop3Click(); });
    connect(m_actionSettingCommon, &QAction::triggered, this, [this] { ActionSettingCommonExecute(); });
    connect(m_actionHelpHelp, &QAction::triggered, this, [this] { ActionHelpHelpExecute(); });
}

// Nothing reaches the project unless the dialog ends with Accepted. The parts are then copied back
// singly, the receive command is adjusted, and the user may be asked to point the conversion at
// the receive folder.
void TFormMain::ActionSettingPop3Execute()
{
    TFormConfigPop3 dialog(m_dialogs, this);
    dialog.SetConfig(m_project->ReceiveConfig);
    dialog.SetHelpContext(kReceiveSettingHelpContext);
    if (dialog.exec() == QDialog::Accepted) {
        // the account, the rules and the folders; the memory of received mails stays
        const TMailReveiveConfig edited = dialog.GetConfig();
        TMailReveiveConfig& settings = m_project->ReceiveConfig;
        // Assigning the whole configuration would also overwrite what GetUidl() holds, and with it
        // the record that keeps received mails from being fetched again.
        settings.GetPop3Config() = edited.GetPop3Config();
        settings.GetFilterRules() = edited.GetFilterRules();
        settings.SetSaveDir(edited.GetSaveDir());
        settings.SetMailBackupDir(edited.GetMailBackupDir());
        const bool receives = settings.GetPop3Config().GetEnabled();
        m_actionEmlReceive->setEnabled(receives);
        // Read after SetSaveDir(), so the directory box is compared with the folder just chosen.
        // With type index 0 and the same folder text this is false and no question appears.
        const bool otherSource = m_comboBoxMailType->currentIndex() != 0
            || ToU16(m_comboBoxDirectory->currentText()) != settings.GetSaveDir();
        // The conditions on the left are tested first, so the box appears only if receiving is
        // enabled and the source differs. No and Cancel both leave the source as it is.
        if (receives && otherSource
            && m_dialogs.MessageDlg(this, QStringLiteral(u"メールの処理方法をメール受信設定に合わせますか？"),
                                    TMsgDlgType::mtConfirmation, mbYes | mbNo | mbCancel | mbHelp,
                                    kMatchSourceHelpContext)
                == TModalResult::mrYes) {
            // a run then converts the received mails
            m_comboBoxMailType->setCurrentIndex(0);
            m_comboBoxDirectory->setEditText(ToQString(settings.GetSaveDir()));
            // Called by hand once both boxes hold their values: setCurrentIndex() emits no change
            // signal when the index was already 0, which is the case when only the folder
            // differed.
            ComboBoxMailTypeChange();
        }
    }
    // Runs after a cancelled dialog too, which is harmless because it shows what the project holds
    // now.
    ShowReceiveSetting(*m_project);
}

void TFormMain::ActionEmlReceiveExecute()
{
    ReceiveMail();
}

// Blocks in exec() until the window is closed and then returns the window's result. The store is
// given an empty path while the project has no file name.
int TFormMain::ShowReceiveWindow(std::shared_ptr<const IConditionToReceiveEmailList> condition)
{
    // the memory of received mails reaches the project file as the run goes, also when the project is not saved
    TProjectUidlStore store(
        *m_project, m_projectFileName.empty() ? std::filesystem::path() : TFileUtils::ToPath(m_projectFileName));
    // Declared after the store, so it is destroyed first. The window gets a bare pointer to the
    // store, and the reverse order would leave that pointer dangling during destruction.
    TFormEmlReceive window(m_dialogs, this, false, false, m_project->ReceiveConfig);
    window.SetReceiveCondition(std::move(condition));
    window.SetUidlStore(&store);
    window.SetOnLog([this](const std::u16string& text, bool detail) { FormEmlReceiveLog(text, detail); });
    window.exec();
    return window.GetReceiveResult();
}

void TFormMain::ActionSettingPop3ClearLogExecute()
{
    // Clears the record in the project held in memory; this method does not save the project.
    m_project->ReceiveConfig.GetUidl().Init();
    m_dialogs.MessageDlg(this,
                         QStringLiteral(u"メールの受信記録を初期化しました。\n受信済みのメールを再度受信できます。"),
                         TMsgDlgType::mtInformation, mbOK);
}

void TFormMain::ActionSettingPop3LogSaveExecute()
{
    // the action switches its check mark itself; a new log starts empty
    delete m_pop3EventLog;
    // Assigned straight after the delete, so the log callback meets either a live window or null
    // and never the deleted one.
    m_pop3EventLog = m_actionSettingPop3LogSave->isChecked() ? new TFormPop3EventLog(this) : nullptr;
}

void TFormMain::ActionSettingPop3LogShowExecute()
{
    // The log window may not exist yet or may have been deleted by the save command; it is then
    // created with the main window as its owner.
    if (m_pop3EventLog == nullptr)
        m_pop3EventLog = new TFormPop3EventLog(this);
    m_pop3EventLog->show();
    m_pop3EventLog->raise();
}

// Runs just before the menu opens, so the state of the show command is worked out anew each time
// and needs no update when the check mark changes.
void TFormMain::MenuPop3Click()
{
    m_actionSettingPop3LogShow->setEnabled(m_actionSettingPop3LogSave->isChecked());
}

// Both tests are needed: the window can exist through the show command while saving is off, and
// its lines are then dropped. The detail flag is ignored, so detailed and plain lines are logged
// alike.
void TFormMain::FormEmlReceiveLog(const std::u16string& text, bool)
{
    if (m_actionSettingPop3LogSave->isChecked() && m_pop3EventLog != nullptr)
        m_pop3EventLog->AddLine(ToQString(text));
}

void TFormMain::ActionSettingCommonExecute()
{
    TFormSetting dialog(m_dialogs, this, std::u16string(TProject::kFileTypeDescription),
                        std::u16string(TProject::kExtension), TAppIni::GetInstance());
    // The result is not needed, since the dialog writes accepted values into the shared TAppIni
    // object itself.
    dialog.exec();
}

void TFormMain::ActionHelpHelpExecute()
{
    m_dialogs.ShowHelp(this, 0);
}
