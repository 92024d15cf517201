/*
 * Moves project settings between files, the form's controls and m_project, the project in use.
 * Loading fills the controls from a newly read TProject and then hands it to SetProject, while
 * saving copies the controls back through ProjectFromForm before writing. The command-line program
 * list bypasses that copy and edits m_project directly. m_projectApproved goes with the project
 * and decides whether the user is asked before a timer start. Start-up picks the first project to
 * open, and closing ends a run before the settings are stored.
 */
#include "app/gui/Tformmain.h"

#include "app/ProjectApproval.h"
#include "app/Tappini.h"
#include "app/Tproject.h"
#include "app/gui/ProductLinks.h"
#include "app/gui/Tformcommandlineprogram.h"
#include "app/gui/Tframeloaddate.h"
#include "common/TfileutilsShell.h"
#include "common/gui/QtText.h"
#include "common/gui/Tcursorhourglass.h"
#include "platform/dialogs/FileFilter.h"
#include "platform/thread/WorkerThread.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTreeWidget>

#include <filesystem>

namespace {
// The extension carries its own dot, so one arg call fills both places: ".xyz" would give a label
// ending in (*.xyz) and the pattern *.xyz.
QString ProjectFilter()
{
    const QString extension = ToQString(TProject::kExtension);
    return ToQtFileFilter(QStringLiteral(u"設定ファイル(*%1)|*%1").arg(extension));
}

// An empty path, a folder or a missing file gives false. The error_code overload makes a failed
// lookup a plain false too, instead of a filesystem exception.
bool FileExists(const std::u16string& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(TFileUtils::ToPath(path), error);
}

// the settings of the process, or none when their file cannot be read
TAppIni* Settings()
{
    try {
        return &TAppIni::GetInstance();
    } catch (const std::exception&) {
        return nullptr;
    }
}
} // namespace

void TFormMain::StartUp()
{
    if (m_startUpDone)
        return;
    // Set before the work begins, so that a call arriving while StartUp is still under way returns
    // at once.
    m_startUpDone = true;
    TAppIni* settings = nullptr;
    // Calls GetInstance directly rather than through Settings(), because the exception text is
    // shown here. The start then goes on without settings.
    try {
        settings = &TAppIni::GetInstance();
    } catch (const std::exception& e) {
        Warn(ExceptionText(e));
    }
    if (settings != nullptr) {
        settings->SetWarningHandler([this](const std::u16string& message) { Warn(ToQString(message)); });
        settings->RestoreWindowPosition(*this);
    }
    // shown once placed: a window system moves a window on the screen only later, too late for the state
    // set with the place (a window maximised at once would keep its old place as its normal one)
    show();
    // A project on the command line wins over the remembered one. Its path goes to LoadProject as
    // it is, which warns when there is no such file, while the remembered path is checked first so
    // that a deleted project is passed over without a message.
    const std::u16string path = GetCommandLineProject();
    if (!path.empty())
        LoadProject(path);
    else if (settings != nullptr && settings->GetProjectFileRestore() && FileExists(settings->GetLastProjectFile()))
        LoadProject(settings->GetLastProjectFile());
}

// Returns the first argument that IsProjectFile accepts and ignores later ones. An empty string
// means there was none.
std::u16string TFormMain::GetCommandLineProject() const
{
    for (const std::u16string& argument : m_options.Arguments) {
        if (TProject::IsProjectFile(TFileUtils::ToPath(argument)))
            return argument;
    }
    return {};
}

void TFormMain::Warn(const QString& text)
{
    m_dialogs.MessageDlg(this, text, TMsgDlgType::mtWarning, mbOK);
}

void TFormMain::ActionFileNewExecute()
{
    m_pageControlMain->setCurrentIndex(0);
    m_comboBoxMailType->setCurrentIndex(0);
    m_comboBoxDirectory->setEditText(QString());
    // Called by hand, because Qt signals no index change when the combo box already stood at this
    // entry.
    ComboBoxMailTypeChange();
    SetTimerEnabled(false);
    ShowFieldOptions(TFieldOptions());
    ShowDeliveryDateTypes({});
    ShowItemChoices({});
    m_frameLoadDate->Reset();
    ResetAfterTaskControls();
    SetProjectFileName(u"");
    SetProject(std::make_unique<TProject>());
    // An empty project made here has nothing to ask about. With the flag set,
    // ConfirmProjectApproval returns true without a question, and a later save records the
    // approval if the project has come to need one.
    m_projectApproved = true;
    // Must follow SetProject, since it is given the new m_project. ShowCommandLinePrograms below
    // depends on the same order.
    ShowReceiveSetting(*m_project);
    m_actionEmlReceive->setEnabled(false);
    ShowCsvSaveType(TTirovaCsvSaveType());
    ShowCommandLinePrograms();
    statusBar()->clearMessage();
}

void TFormMain::ActionFileOpenExecute()
{
    m_openDialog1.filter = ProjectFilter();
    m_openDialog1.initialPath = m_projectFileName.empty()
        ? ToQString(TFileUtils::GetSpecialFolderLocation(CSIDL_DESKTOP))
        : ToQString(m_projectFileName);
    const std::optional<QString> chosen = m_dialogs.OpenFile(this, m_openDialog1);
    if (!chosen)
        return;
    m_openDialog1.initialPath = *chosen;
    LoadProject(ToU16(*chosen));
}

// Reads into a separate TProject, so a missing or unreadable file returns false with m_project and
// its file name unchanged. Only a successful read goes on to fill the controls and replace the
// project.
bool TFormMain::LoadProject(const std::u16string& path)
{
    if (!FileExists(path)) {
        Warn(QStringLiteral(u"ファイルが見つかりません。\r\n") + ToQString(path));
        return false;
    }
    const std::shared_ptr<ICursorHourGlass> hourGlass = TUtility::CreateCursorHourGlass();
    // Stopped before events are processed below and before the project is exchanged, so that the
    // timer of the old project does not carry over to the new one.
    SetTimerEnabled(false);
    auto loaded = std::make_unique<TProject>();
    statusBar()->showMessage(QStringLiteral(u"ファイルを読み込み中…"));
    // Gives the status text a chance to be painted before the read blocks this thread. Clicks and
    // keys are held back, so the user cannot start another action halfway through the load.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    try {
        loaded->LoadFromFile(TFileUtils::ToPath(path));
    } catch (const std::exception& e) {
        Warn(QStringLiteral(u"ファイルの読み込みに失敗しました。\r\n") + ExceptionText(e));
        return false;
    }

    ShowReceiveSetting(*loaded);
    m_comboBoxMailType->setCurrentIndex(MailTypeToComboIndex(
        loaded->GetMailType(), [this](const std::u16string& message) { Warn(ToQString(message)); }));
    m_comboBoxDirectory->setEditText(ToQString(loaded->SourcePath));
    ComboBoxMailTypeChange();
    ShowCsvSaveType(loaded->CsvSaveType);
    ShowFieldOptions(loaded->FieldOptions);
    ShowDeliveryDateTypes(loaded->DeliveryDateTypes);
    ShowItemChoices(loaded->ItemChoices);
    m_frameLoadDate->ShowCondition(loaded->GetLoadCondition());
    m_checkBoxAfterMoveMail->setChecked(loaded->AfterTaskEnabled);
    m_comboBoxAfterMoveType->setCurrentIndex(loaded->GetAfterTaskType());
    // Qt sets the index to -1 for a type outside the list. For example, type 9 in a list of three
    // entries gives -1 and then 0 here, and the next save stores 0, because ProjectFromForm reads
    // the combo box.
    if (m_comboBoxAfterMoveType->currentIndex() < 0)
        m_comboBoxAfterMoveType->setCurrentIndex(0);
    m_editAfterMailDir->setText(ToQString(loaded->AfterTaskFolder));
    // setChecked does not emit clicked, so the handler is run by hand to follow the loaded state.
    CheckBoxAfterMoveMailClick();
    if (m_checkBoxAfterMoveMail->isChecked())
        ComboBoxAfterMoveTypeChange();

    // the project opens all the same when the recent list cannot be kept
    TAppIni* settings = Settings();
    if (settings != nullptr)
        settings->AddProjectFileName(path);
    SetProjectFileName(path);
    // Both values are read while loaded still owns the project; the move into SetProject below
    // leaves that pointer empty.
    const bool receives = loaded->ReceiveConfig.GetPop3Config().GetEnabled();
    const bool timerOnStart = TProjectApproval::StartsByItself(*loaded);
    // A project that neither starts by itself nor runs more than a conversion needs no approval.
    // Any other needs a stored approval for both its path and its digest, so a different digest,
    // or settings that cannot be read, leaves it unapproved.
    m_projectApproved = (!timerOnStart && !TProjectApproval::RunsMoreThanAConversion(*loaded))
        || (settings != nullptr
            && settings->IsProjectApproved(TFileUtils::ToPath(path), TProjectApproval::Digest(*loaded)));
    SetProject(std::move(loaded));
    for (const std::u16string& warning : m_project->GetLoadWarnings())
        Warn(ToQString(warning));
    ShowCommandLinePrograms();
    m_actionEmlReceive->setEnabled(receives);
    // The question comes up here only for a project that starts by itself. One that merely runs
    // more than a conversion stays unapproved without being asked about at this point. Answering
    // no leaves the project open with its timer off.
    if (timerOnStart && ConfirmProjectApproval())
        SetTimerEnabled(true);
    statusBar()->showMessage(QStringLiteral(u"ファイルを読み込みました。"));
    return true;
}

// Rebuilds the submenu from the recent list at each call, so the numbers in the entries match the
// list's current order.
void TFormMain::MenuFileClick()
{
    m_menuFileReOpen->clear();
    TAppIni* settings = Settings();
    if (settings == nullptr)
        return;
    const std::vector<std::u16string>& recent = settings->GetProjectFileNameList();
    for (std::size_t i = 0; i < recent.size(); ++i) {
        const QString entry = ToQString(recent[i]);
        // The number is filled in first and the path last, so a percent sign in a path is not
        // taken for a placeholder. The first entry reads "&0." and the path, which makes 0 its
        // access key.
        QAction* item = m_menuFileReOpen->addAction(QStringLiteral("&%1.%2").arg(i).arg(entry));
        item->setStatusTip(entry);
        item->setData(static_cast<int>(i));
        // The action keeps the index, not the path; MenuReOpenItemClick looks the path up again
        // and checks the index against the list as it is then.
        connect(item, &QAction::triggered, this, [this, i] { MenuReOpenItemClick(static_cast<int>(i)); });
    }
}

void TFormMain::MenuReOpenItemClick(int index)
{
    TAppIni* settings = Settings();
    if (settings == nullptr || index < 0
        || static_cast<std::size_t>(index) >= settings->GetProjectFileNameList().size())
        return;
    // A copy, because LoadProject passes the path on to AddProjectFileName, which works on the
    // list this string comes from.
    const std::u16string path = settings->GetProjectFileNameList()[static_cast<std::size_t>(index)];
    if (FileExists(path)) {
        LoadProject(path);
        return;
    }
    m_dialogs.MessageDlg(this, ToQString(path) + QStringLiteral(u"\nファイルが見つかりませんでした。"),
                         TMsgDlgType::mtError, mbOK);
}

void TFormMain::ActionFileSaveExecute()
{
    // Only a failed save (-1) leads to the dialog for another name. A cancelled one (0) ends here,
    // so the user is not asked twice.
    if (SaveCurrentProject() == -1)
        SaveProjectAs();
}

void TFormMain::ActionFileSaveAsExecute()
{
    SaveProjectAs();
}

// Returns 1 when saved, 0 when the user backed out and -1 when saving failed; SaveProjectAs uses
// the same values.
int TFormMain::SaveCurrentProject()
{
    if (m_projectFileName.empty())
        return SaveProjectAs();
    // suffix() gives the text after the last dot without the dot, so it is put back for the
    // comparison. Case is ignored: ".XYZ" matches ".xyz". A name without a suffix yields just "."
    // and is treated as the old format.
    const QString extension = QStringLiteral(".") + QFileInfo(ToQString(m_projectFileName)).suffix();
    if (extension.compare(ToQString(TProject::kExtension), Qt::CaseInsensitive) != 0) {
        const TModalResult answer = m_dialogs.MessageDlg(
            this,
            QStringLiteral(
                u"ファイルが、ファイルサイズに制限のある古い形式です。\n問題が修正された新しい形式で保存します。"),
            TMsgDlgType::mtInformation, mbOK | mbCancel);
        return answer == TModalResult::mrOk ? SaveProjectAs() : 0;
    }
    return SaveProject(m_projectFileName) ? 1 : -1;
}

int TFormMain::SaveProjectAs()
{
    m_saveDialog1.filter = ProjectFilter();
    // The dialog wants the suffix without its dot, so mid(1) turns ".xyz" into "xyz".
    m_saveDialog1.defaultSuffix = ToQString(TProject::kExtension).mid(1);
    m_saveDialog1.initialPath = m_projectFileName.empty()
        ? ToQString(TFileUtils::GetSpecialFolderLocation(CSIDL_PERSONAL))
        : ToQString(m_projectFileName);
    const std::optional<QString> chosen = m_dialogs.SaveFile(this, m_saveDialog1);
    if (!chosen)
        return 0;
    if (TAppIni* settings = Settings()) {
        const QString settingsFile = ToQString(TFileUtils::FromPath(settings->GetIniFileName()));
        // Keeps a project from overwriting the program's own settings file. Upper case on both
        // sides makes the comparison ignore case, as Windows file names do. The result is 0, not
        // -1, so ActionFileSaveExecute does not open the dialog again.
        if (chosen->toUpper() == settingsFile.toUpper()) {
            m_dialogs.MessageDlg(this,
                                 QFileInfo(*chosen).fileName()
                                     + QStringLiteral(u"は、システムで使用しています。\n別名で保存してください"),
                                 TMsgDlgType::mtError, mbOK);
            return 0;
        }
    }
    return SaveProject(ToU16(*chosen)) ? 1 : -1;
}

bool TFormMain::SaveProject(const std::u16string& path)
{
    // the run reads the project: a run that the timer started while the save dialog was open ends first
    if (!WaitForRunEnd()) {
        Warn(QStringLiteral(
            u"変換処理中のため、ファイルを保存できません。\r\n変換処理が終わってから保存してください。"));
        return false;
    }
    const std::shared_ptr<ICursorHourGlass> hourGlass = TUtility::CreateCursorHourGlass();
    statusBar()->showMessage(QStringLiteral(u"ファイルに保存中…"));
    try {
        // The controls are copied into m_project before the write, so it holds the form's values
        // even if writing fails. The file name and title change only after SaveToFile has returned
        // without an exception.
        ProjectFromForm().SaveToFile(TFileUtils::ToPath(path));
        SetProjectFileName(path);
        TAppIni::GetInstance().AddProjectFileName(path);
        // what the user saved himself asks nothing when he opens it again
        if (m_projectApproved)
            RememberProjectApproval();
    } catch (const std::exception& e) {
        Warn(QStringLiteral(u"ファイルの保存に失敗しました。\r\n") + ExceptionText(e));
        statusBar()->showMessage(QStringLiteral(u"ファイルの保存に失敗しました。"));
        return false;
    }
    statusBar()->showMessage(QStringLiteral(u"ファイルに保存しました。"));
    return true;
}

// Returns true if the project is approved already or the user says yes. A no is not stored, so the
// next call asks again.
bool TFormMain::ConfirmProjectApproval()
{
    if (m_projectApproved)
        return true;
    const QString question = ToQString(
        TProjectApproval::Question(*m_project, TFileUtils::FromPath(TFileUtils::ToPath(m_projectFileName))));
    if (m_dialogs.MessageDlg(this, question, TMsgDlgType::mtConfirmation, mbYes | mbNo) != TModalResult::mrYes)
        return false;
    m_projectApproved = true;
    RememberProjectApproval();
    return true;
}

// Stores the approval under the path and the digest of m_project, the same pair LoadProject looks
// up. An untitled project has no path to store it under, and one that needs no approval is left
// out by the same two tests as in LoadProject.
void TFormMain::RememberProjectApproval()
{
    if (m_projectFileName.empty()
        || (!TProjectApproval::StartsByItself(*m_project) && !TProjectApproval::RunsMoreThanAConversion(*m_project)))
        return;
    // an answer that cannot be kept is asked for again next time
    try {
        TAppIni& settings = TAppIni::GetInstance();
        settings.ApproveProject(TFileUtils::ToPath(m_projectFileName), TProjectApproval::Digest(*m_project));
        settings.Save();
    } catch (const std::exception&) {
    }
}

void TFormMain::SetProjectFileName(const std::u16string& path)
{
    m_projectFileName = path;
    const QString name = path.empty() ? QStringLiteral(u"(無題)") : QFileInfo(ToQString(path)).fileName();
    // The two-string form of arg fills both places in one pass, so a file named a%1.xyz appears in
    // the title unchanged.
    setWindowTitle(QStringLiteral("%1 - %2").arg(ToQString(kApplicationTitle), name));
}

// Takes ownership and frees the previous project, so references into the old one, such as to its
// CommandLinePrograms, must not be used after this call.
void TFormMain::SetProject(std::unique_ptr<TProject> project)
{
    if (project.get() != m_project.get())
        m_project = std::move(project);
}

// Returns m_project itself, not a copy, after overwriting it with the controls' values.
// ReceiveConfig and CommandLinePrograms are not gathered here and keep what the project already
// holds.
TProject& TFormMain::ProjectFromForm()
{
    TProject& project = *m_project;
    project.SetMailType(ComboIndexToMailType(m_comboBoxMailType->currentIndex()));
    project.SourcePath = ToU16(m_comboBoxDirectory->currentText());
    project.SetLoadCondition(*m_frameLoadDate->GetCondition());
    project.CsvSaveType = GetCsvSaveType();
    project.FieldOptions = GetFieldOptions();
    project.DeliveryDateTypes = GetDeliveryDateTypes();
    project.ItemChoices = GetItemChoices();
    project.AfterTaskEnabled = m_checkBoxAfterMoveMail->isChecked();
    project.SetAfterTaskType(m_comboBoxAfterMoveType->currentIndex());
    project.AfterTaskFolder = ToU16(m_editAfterMailDir->text());
    return project;
}

void TFormMain::ShowReceiveSetting(const TProject& project)
{
    const TPop3Config& account = project.ReceiveConfig.GetPop3Config();
    m_staticTextSettingPop3->setText(account.GetEnabled()
                                         ? QStringLiteral(u"メールを受信する：") + ToQString(account.GetPop3Name())
                                         : QStringLiteral(u"メールを受信しない"));
    m_categoryPanelSettingPop3->repaint();
}

// page 2

void TFormMain::ShowCsvSaveType(const TTirovaCsvSaveType& outputs)
{
    const auto show = [](TCsvControls& controls, const TTirovaCsvSaveType::TSaveType& output) {
        controls.path->setText(ToQString(output.Path));
        controls.encoding->setCurrentIndex(output.Encoding);
        // Entry 0 stands for IsNew and entry 1 for its opposite. GetCsvSaveType reverses this, so
        // false becomes 1 and reads back as false; reordering the entries would swap the meaning.
        controls.isNew->setCurrentIndex(output.IsNew ? 0 : 1);
    };
    show(m_order, outputs.Order);
    show(m_item, outputs.Item);
    show(m_cancel, outputs.Cancel);
}

TTirovaCsvSaveType TFormMain::GetCsvSaveType() const
{
    const auto get = [](const TCsvControls& controls) {
        return TTirovaCsvSaveType::TSaveType{ToU16(controls.path->text()), controls.encoding->currentIndex(),
                                             controls.isNew->currentIndex() == 0};
    };
    TTirovaCsvSaveType outputs;
    outputs.Order = get(m_order);
    outputs.Item = get(m_item);
    outputs.Cancel = get(m_cancel);
    return outputs;
}

// page 5: each change goes straight into the project

void TFormMain::ShowCommandLinePrograms()
{
    m_listViewCommandLine->setUpdatesEnabled(false);
    m_listViewCommandLine->clear();
    // Row n of the list shows element n of the vector. The update, delete and move actions use the
    // selected row directly as an index and rely on this.
    for (const TCommandLineProgram& program : m_project->CommandLinePrograms)
        m_listViewCommandLine->addTopLevelItem(new QTreeWidgetItem({ToQString(program.GetProgram())}));
    m_listViewCommandLine->setUpdatesEnabled(true);
}

// Rebuilding the list drops the selection, so the row is selected again afterwards.
void TFormMain::SelectProgram(int row)
{
    ShowCommandLinePrograms();
    SelectRow(*m_listViewCommandLine, row);
}

void TFormMain::ActionCommandLineInsertExecute()
{
    TFormCommandLineProgram dialog(m_dialogs, this);
    dialog.setWindowTitle(QStringLiteral(u"変換後実行プログラム"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_project->CommandLinePrograms.push_back(dialog.GetCommandLineProgram());
    SelectProgram(static_cast<int>(m_project->CommandLinePrograms.size()) - 1);
}

void TFormMain::ActionCommandLineUpdateExecute()
{
    const int row = SelectedRow(*m_listViewCommandLine);
    if (row < 0)
        return;
    TFormCommandLineProgram dialog(m_dialogs, this);
    dialog.setWindowTitle(QStringLiteral(u"変換後実行プログラム"));
    dialog.SetCommandLineProgram(m_project->CommandLinePrograms[static_cast<std::size_t>(row)]);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_project->CommandLinePrograms[static_cast<std::size_t>(row)] = dialog.GetCommandLineProgram();
    SelectProgram(row);
}

void TFormMain::ActionCommandLineDeleteExecute()
{
    const int row = SelectedRow(*m_listViewCommandLine);
    // The confirmation is asked only when a row is selected, because the first test ends the
    // condition otherwise.
    if (row < 0 || !ConfirmDelete())
        return;
    std::vector<TCommandLineProgram>& programs = m_project->CommandLinePrograms;
    programs.erase(programs.begin() + row);
    const int count = static_cast<int>(programs.size());
    // Keeps the selection at the same place, or on the new last row. With three programs, deleting
    // row 1 selects row 1, the former row 2; deleting row 2 selects row 1. Deleting the only
    // program passes -1, which is no row.
    SelectProgram(row < count ? row : count - 1);
}

void TFormMain::ActionCommandLineMoveUpExecute()
{
    const int row = SelectedRow(*m_listViewCommandLine);
    // Covers both no selection and the first row, which has nothing above it.
    if (row < 1)
        return;
    std::vector<TCommandLineProgram>& programs = m_project->CommandLinePrograms;
    std::swap(programs[static_cast<std::size_t>(row - 1)], programs[static_cast<std::size_t>(row)]);
    SelectProgram(row - 1);
}

void TFormMain::ActionCommandLineMoveDownExecute()
{
    const int row = SelectedRow(*m_listViewCommandLine);
    std::vector<TCommandLineProgram>& programs = m_project->CommandLinePrograms;
    // With three programs, row 2 gives 3 >= 3 and returns, so the swap never reaches past the end.
    if (row < 0 || row + 1 >= static_cast<int>(programs.size()))
        return;
    std::swap(programs[static_cast<std::size_t>(row)], programs[static_cast<std::size_t>(row + 1)]);
    SelectProgram(row + 1);
}

// closing

void TFormMain::closeEvent(QCloseEvent* event)
{
    if (m_runActive && !m_workerRun) {
        // a run on this thread is somewhere below on the stack: it stops at its next mail, then the
        // window closes
        m_outlookCancel = true;
        m_closeAfterRun = true;
        event->ignore();
        return;
    }
    // A run on the worker thread is ended and waited for before the settings are stored and the
    // window closes.
    if (m_jvThread1->IsRunning())
        m_jvThread1->TerminateWaitFor();
    // nothing stops the program from ending when the settings cannot be kept
    try {
        TAppIni& settings = TAppIni::GetInstance();
        settings.SetWindowMonitors(static_cast<int>(QGuiApplication::screens().size()));
        // An untitled project stores an empty path, which FileExists rejects in StartUp, so the
        // next start opens no project from it.
        settings.SetLastProjectFile(m_projectFileName);
        settings.SaveWindowPosition(*this);
        settings.Save();
    } catch (const std::exception&) {
    }
    QMainWindow::closeEvent(event);
}

// The window's place for the per-user settings: the client area without the frame, as normalGeometry()
// gives it while the window is maximised, so that a window closed maximised opens where it was and does
// not creep by its title bar at each start.

TWindowPosition TFormMain::GetBounds() const
{
    const QRect client = geometry();
    return TWindowPosition{client.x(), client.y(), client.width(), client.height()};
}

// setGeometry places the client area, the same rectangle geometry() reports. A window whose client
// area starts at 130 below a 30 pixel title bar is stored as 130 and comes back to 130.
void TFormMain::SetBounds(const TWindowPosition& position)
{
    setGeometry(position.Left, position.Top, position.Width, position.Height);
}

int TFormMain::GetWindowState() const
{
    // Tested first, because Qt can hold the minimized and maximized flags together; such a window
    // counts as minimized.
    if (isMinimized())
        return wsMinimized;
    return isMaximized() ? wsMaximized : wsNormal;
}

void TFormMain::SetWindowState(int state)
{
    switch (state) {
    case wsMinimized:
        setWindowState(Qt::WindowMinimized);
        break;
    case wsMaximized:
        setWindowState(Qt::WindowMaximized);
        break;
    // Any value other than the two above gives a normal window, so an unexpected stored number
    // still leaves it usable.
    default:
        setWindowState(Qt::WindowNoState);
        break;
    }
}

// Gives the place the window has when neither minimized, maximized nor full screen. Qt's
// normalGeometry() can be empty, in which case there is no result rather than a rectangle without
// size.
std::optional<TWindowPosition> TFormMain::GetNormalBounds() const
{
    if (windowState() == Qt::WindowNoState)
        return GetBounds();
    const QRect normal = normalGeometry();
    if (!normal.isValid())
        return std::nullopt;
    return TWindowPosition{normal.x(), normal.y(), normal.width(), normal.height()};
}

void TFormMain::Hide()
{
    hide();
}
