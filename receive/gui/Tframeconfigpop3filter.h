#pragma once

#include "receive/Tfilterruleitem.h"

#include <QWidget>

#include <vector>

class IDialogs;
class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QMenu;
class QRadioButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// Edits a list of filter rules as a tree: a node's children are its rule's child rules (narrowing it),
// nodes side by side are alternatives. One condition is composed in the input row at the top and added
// below the selected node (And) or beside it (Or), put in place of the selected node's own test, or loaded
// back from it. Each node holds its own rule without children; the tree holds the nesting.
class TFrameConfigPop3Filter : public QWidget
{
public:
    explicit TFrameConfigPop3Filter(IDialogs& dialogs, QWidget* parent = nullptr);

    // the tree replaced by the rules, every node expanded
    void SetRules(const std::vector<TFilterRuleItem>& rules);
    // fresh copies of the rules of the tree, nested as the tree is
    std::vector<TFilterRuleItem> GetRules() const;
    // Empty when every regular-expression rule of the tree compiles; else the regex layer's message for
    // the first that does not, whose node is then selected.
    QString ValidateRules();

    void ActionConditionInsertExecute();
    void ActionConditionInsertAndExecute();
    void ActionConditionInsertOrExecute();
    void ActionConditionUpdateExecute();
    void ActionConditionEditExecute();
    void ActionConditionDeleteExecute();
    // the enabled state of every action, from the input row and the selection
    void UpdateActions();

    // the header list, in the order of the rule kinds
    static const std::vector<QString>& HeaderEntries();

private:
    void CreateControls();
    QWidget* CreateConditionBox();
    QWidget* CreateButtonRow();
    QAction* NewAction(const char* name, const QString& caption, void (TFrameConfigPop3Filter::*execute)());
    QTreeWidgetItem* SelectedNode() const;
    TFilterRuleItem NewRuleFromControls() const;
    void AddRuleNode(QTreeWidgetItem* parent, const TFilterRuleItem& rule);
    void AddNewNode(QTreeWidgetItem* parent);
    void ResetInputRow();

    IDialogs& m_dialogs;
    QComboBox* m_header = nullptr;
    QComboBox* m_text = nullptr;
    QRadioButton* m_findType0 = nullptr;
    QRadioButton* m_findType1 = nullptr;
    QButtonGroup* m_findTypes = nullptr;
    QCheckBox* m_discriminateCase = nullptr;
    QCheckBox* m_lineHead = nullptr;
    QToolButton* m_btnInsert = nullptr;
    QTreeWidget* m_tree = nullptr;
    QMenu* m_insertMenu = nullptr;
    QAction* m_actionInsert = nullptr;
    QAction* m_actionUpdate = nullptr;
    QAction* m_actionEdit = nullptr;
    QAction* m_actionDelete = nullptr;
    QAction* m_actionInsertAnd = nullptr;
    QAction* m_actionInsertOr = nullptr;
};
