#pragma once

#include <QMainWindow>

#include <string>
#include <vector>

class IDialogs;
class IRegistryStore;
class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QWidget;

inline constexpr char16_t kApplicationTitle[] = u"Fileverb  関連づけ設定ソフト";

// The tool's only window: reads the parameter file named by the first argument at the first idle
// moment, shows the association registered now and the one asked for, and registers or removes it.
class TFormCommandMain : public QMainWindow
{
public:
    TFormCommandMain(IDialogs& dialogs, IRegistryStore& store, std::vector<std::u16string> arguments,
                     QWidget* parent = nullptr);

    // Runs once, however often it is called: the first call, from the event loop, reads the request.
    void StartUp();
    void ActionExtLinkExecute();
    void ActionExtUnlinkExecute();
    // Fills the image white and draws the icon at the index of the file over it, when there is one.
    static void DrawIcon(QLabel& image, const QString& iconFile, int index);
    void CloseAfterTask();

private:
    struct TIconFields
    {
        QLineEdit* command;
        QLineEdit* fileType;
        QLineEdit* iconFile;
        QLineEdit* iconIndex;
        QLabel* image;
    };

    void CreateControls();
    void CentreOnScreen();
    QWidget* CreateExtPanel();
    QWidget* CreateButtonPanel();
    // the four edits and the image of one setting, named with the prefix ("Old" or "New")
    QWidget* CreateSettingPanel(const QString& prefix, TIconFields& fields);
    void BindOkButton(QAction* action);
    void Warn(const QString& text);
    void Inform(const QString& text);
    void ReadRequest(const QString& path);

    IDialogs& m_dialogs;
    IRegistryStore& m_store;
    std::vector<std::u16string> m_arguments;
    bool m_startUpDone = false;
    int m_close = 0;
    bool m_allUsers = false;

    QAction* m_actionExtLink = nullptr;
    QAction* m_actionExtUnlink = nullptr;
    QAction* m_okAction = nullptr;
    QLabel* m_staticTextExt = nullptr;
    QLabel* m_labelUser = nullptr;
    QGroupBox* m_groupBoxOld = nullptr;
    QWidget* m_panelOld = nullptr;
    QWidget* m_panelNone = nullptr;
    QGroupBox* m_groupBoxNew = nullptr;
    TIconFields m_old{};
    TIconFields m_new{};
    QPushButton* m_btnOk = nullptr;
    QPushButton* m_btnClose = nullptr;
};
