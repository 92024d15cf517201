/*
 * Edits a tree of receive conditions through one input row: header, text, find type and two
 * options. SetRules turns nested rules into tree nodes and GetRules rebuilds them from the tree,
 * which holds the nesting while they are edited. Insert and update read the input row into a rule,
 * and edit copies a node's rule back into the row. UpdateActions derives what is enabled from the
 * row and the selection, so it has to run after changes to either. ValidateRules is a separate
 * step: it compiles the regular expressions and selects the first node that fails.
 */
#include "receive/gui/Tframeconfigpop3filter.h"

#include "base/Exception.h"
#include "common/gui/QtText.h"
#include "platform/dialogs/IDialogs.h"
#include "platform/regex/Tregex.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

namespace {
// A node of the tree: its rule's own test; the node's children stand for the rule's children.
class TRuleNode : public QTreeWidgetItem
{
public:
    explicit TRuleNode(TFilterRuleItem rule) { SetRule(std::move(rule)); }
    const TFilterRuleItem& Rule() const { return m_rule; }
    // Serves both a new node and the replacement of a node's rule; the caption is renewed with it.
    void SetRule(TFilterRuleItem rule)
    {
        m_rule = std::move(rule);
        // The rule's children are dropped because the tree's child nodes stand for them. Kept
        // here, they would come out twice in NodeToRule.
        m_rule.GetItems().clear();
        setText(0, ToQString(m_rule.GetCaption()));
    }

private:
    TFilterRuleItem m_rule;
};

// Copies the node's own rule and appends its children depth first, in the order shown. A node A
// with child B and grandchild C gives rule A holding B, which holds C. The cast relies on the tree
// being filled with TRuleNode items only.
TFilterRuleItem NodeToRule(const QTreeWidgetItem& node)
{
    TFilterRuleItem rule = static_cast<const TRuleNode&>(node).Rule();
    for (int i = 0; i < node.childCount(); ++i)
        rule.GetItems().push_back(NodeToRule(*node.child(i)));
    return rule;
}

QLabel* NewLabel(const char* name, const QString& caption, QWidget* parent)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}
} // namespace

TFrameConfigPop3Filter::TFrameConfigPop3Filter(IDialogs& dialogs, QWidget* parent)
    : QWidget(parent)
    , m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("FrameConfigPop3Filter1"));
    // UpdateActions reads both combo boxes and the tree, so the controls must exist first.
    CreateControls();
    UpdateActions();
}

// The position in this list is the rule's kind: NewRuleFromControls passes it to SetType, and
// editing selects the entry by GetHeaderIndex. "From (差出人)" is 0, "Subject (件名)" is 2 and "Cc" is
// 8. A new entry anywhere but at the end would shift the kinds behind it.
const std::vector<QString>& TFrameConfigPop3Filter::HeaderEntries()
{
    static const std::vector<QString> entries{
        QStringLiteral(u"From (差出人)"),
        QStringLiteral(u"To (宛先)"),
        QStringLiteral(u"Subject (件名)"),
        QStringLiteral(u"Reply-To (返信先)"),
        QStringLiteral(u"From, Sender, X-Sender (送信者)"),
        QStringLiteral(u"To, Cc, Bcc (受信者)"),
        QStringLiteral(u"[body] (本文(POP3のみ))"),
        QStringLiteral(u"Date (日付)"),
        QStringLiteral("Cc"),
        QStringLiteral("Bcc"),
        QStringLiteral("Sender"),
        QStringLiteral("X-Sender"),
        QStringLiteral("Content-Type"),
        QStringLiteral("Message-Id"),
        QStringLiteral("References"),
        QStringLiteral("In-Reply-To"),
        QStringLiteral("Message-Id, References, In-Reply-To"),
        QStringLiteral("Disposition-Notification-To"),
        QStringLiteral("Resent-From"),
        QStringLiteral("Resent-To"),
        QStringLiteral("Resent-Reply-To"),
        QStringLiteral("Resent-Cc"),
        QStringLiteral("Resent-Bcc"),
        QStringLiteral("Resent-Date"),
    };
    return entries;
}

// Takes the method as a member pointer, so each action is tied to its execute method when it is
// made.
QAction* TFrameConfigPop3Filter::NewAction(const char* name, const QString& caption,
                                           void (TFrameConfigPop3Filter::*execute)())
{
    auto* action = new QAction(caption, this);
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, [this, execute] { (this->*execute)(); });
    return action;
}

void TFrameConfigPop3Filter::CreateControls()
{
    // The actions come before the rest, because the insert menu and the button row are built from
    // them.
    m_actionInsert = NewAction("ActionConditionInsert", QStringLiteral(u"↓追加(&A)"),
                               &TFrameConfigPop3Filter::ActionConditionInsertExecute);
    m_actionUpdate = NewAction("ActionConditionUpdate", QStringLiteral(u"↓置換(&R)"),
                               &TFrameConfigPop3Filter::ActionConditionUpdateExecute);
    m_actionEdit = NewAction("ActionConditionEdit", QStringLiteral(u"↑編集(&I)"),
                             &TFrameConfigPop3Filter::ActionConditionEditExecute);
    m_actionDelete = NewAction("ActionConditionDelete", QStringLiteral(u"削除(&D)"),
                               &TFrameConfigPop3Filter::ActionConditionDeleteExecute);
    m_actionInsertAnd = NewAction("ActionConditionInsertAnd", QStringLiteral(u"絞り込み(&And)条件として追加"),
                                  &TFrameConfigPop3Filter::ActionConditionInsertAndExecute);
    m_actionInsertOr = NewAction("ActionConditionInsertOr", QStringLiteral(u"並列(&Or)条件として追加"),
                                 &TFrameConfigPop3Filter::ActionConditionInsertOrExecute);
    for (QAction* action :
         {m_actionInsert, m_actionUpdate, m_actionEdit, m_actionDelete, m_actionInsertAnd, m_actionInsertOr})
        addAction(action);

    m_insertMenu = new QMenu(this);
    m_insertMenu->setObjectName(QStringLiteral("PopupMenuBtnConditionInsert"));
    m_insertMenu->addAction(m_actionInsertAnd);
    m_insertMenu->addAction(m_actionInsertOr);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The box and the button row come before the tree, which gives the order on screen; the label
    // looked up at the end is made in the button row.
    layout->addWidget(CreateConditionBox());
    layout->addWidget(CreateButtonRow());

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("TreeViewItem"));
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tree->setAllColumnsShowFocus(true);
    m_tree->setIndentation(19);
    // Selection decides whether update, edit and delete are possible.
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateActions(); });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this] { ActionConditionEditExecute(); });
    layout->addWidget(m_tree, 1);
    // The label was made in CreateButtonRow and is found again by its object name, so the two
    // names must stay equal. Its mnemonic then moves the focus to the tree.
    findChild<QLabel*>(QStringLiteral("LabelConditionList"))->setBuddy(m_tree);
}

QWidget* TFrameConfigPop3Filter::CreateConditionBox()
{
    auto* box = new QGroupBox(QStringLiteral(u"受信条件(&J)"), this);
    box->setObjectName(QStringLiteral("GroupBoxCondition"));
    auto* grid = new QGridLayout(box);

    m_header = new QComboBox(box);
    m_header->setObjectName(QStringLiteral("ComboBoxConditionHeader"));
    m_header->setEditable(true);
    // a typed header name is a rule's header, never a new entry of the list
    m_header->setInsertPolicy(QComboBox::NoInsert);
    for (const QString& entry : HeaderEntries())
        m_header->addItem(entry);
    // Adding to an empty combo box makes the first entry current. Taking that back leaves the
    // header empty, so the insert actions start disabled.
    m_header->setCurrentIndex(-1);
    m_header->setMinimumContentsLength(16);
    auto* headerLabel = NewLabel("LabelConditionHeader", QStringLiteral(u"ヘッダ(&H)"), box);
    headerLabel->setBuddy(m_header);

    m_text = new QComboBox(box);
    m_text->setObjectName(QStringLiteral("ComboBoxConditionText"));
    m_text->setEditable(true);
    m_text->setInsertPolicy(QComboBox::NoInsert);
    m_text->setMinimumContentsLength(16);
    auto* textLabel = NewLabel("LabelConditionText", QStringLiteral(u"文字列(&S)"), box);
    textLabel->setBuddy(m_text);

    grid->addWidget(headerLabel, 0, 0);
    grid->addWidget(m_header, 0, 1);
    grid->addWidget(NewLabel("Label2", QStringLiteral(u"に"), box), 0, 2);
    grid->addWidget(textLabel, 1, 0);
    grid->addWidget(m_text, 1, 1);
    grid->addWidget(NewLabel("Label3", QStringLiteral(u"が"), box), 1, 2);
    grid->setColumnStretch(1, 1);

    auto* options = new QHBoxLayout;
    m_findType0 = new QRadioButton(QStringLiteral(u"ある時(&W)"), box);
    m_findType0->setObjectName(QStringLiteral("RadioButtonFindType0"));
    m_findType0->setChecked(true);
    m_findType1 = new QRadioButton(QStringLiteral(u"ない時(&X)"), box);
    m_findType1->setObjectName(QStringLiteral("RadioButtonFindType1"));
    // An explicit group, so that ActionConditionEditExecute can lift the exclusivity for a moment.
    m_findTypes = new QButtonGroup(box);
    m_findTypes->addButton(m_findType0);
    m_findTypes->addButton(m_findType1);
    m_discriminateCase = new QCheckBox(QStringLiteral(u"英大小文字を区別(&C)"), box);
    m_discriminateCase->setObjectName(QStringLiteral("CheckBoxDiscriminateCase"));
    m_lineHead = new QCheckBox(QStringLiteral(u"行頭(&T)"), box);
    m_lineHead->setObjectName(QStringLiteral("CheckBoxLineHead"));
    options->addWidget(m_findType0);
    options->addWidget(m_findType1);
    options->addSpacing(12);
    options->addWidget(m_discriminateCase);
    options->addWidget(m_lineHead);
    options->addStretch();
    grid->addLayout(options, 2, 1, 1, 2);

    // Connected only after the list is filled: UpdateActions reads the tree, which does not exist
    // yet, and filling the combo box changes its edit text.
    connect(m_header, &QComboBox::editTextChanged, this, [this] { UpdateActions(); });
    connect(m_text, &QComboBox::editTextChanged, this, [this] { UpdateActions(); });
    return box;
}

QWidget* TFrameConfigPop3Filter::CreateButtonRow()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PanelFilterRuleItemButton"));
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    auto* label = NewLabel("LabelConditionList", QStringLiteral(u"条件一覧(&L)"), panel);
    row->addWidget(label, 0, Qt::AlignBottom);
    row->addStretch();
    // The default action gives the button its caption, its enabled state and its click, so
    // UpdateActions need not know the buttons.
    const auto addButton = [&](const char* name, QAction* action) {
        auto* button = new QToolButton(panel);
        button->setObjectName(QString::fromLatin1(name));
        button->setDefaultAction(action);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        row->addWidget(button);
        return button;
    };
    // Only this button is kept, because the And/Or menu opens beneath it.
    m_btnInsert = addButton("BtnConditionInsert", m_actionInsert);
    addButton("BtnConditionUpdate", m_actionUpdate);
    addButton("BtnConditionEdit", m_actionEdit);
    addButton("BtnConditionDelete", m_actionDelete);
    return panel;
}

void TFrameConfigPop3Filter::UpdateActions()
{
    // Inserting needs a header and a text, while updating needs a selected node and a header. With
    // "Cc" typed, no text and a node selected, insert is off and update is on;
    // ActionConditionUpdateExecute then warns about the missing text.
    const bool inputComplete = !m_header->currentText().isEmpty() && !m_text->currentText().isEmpty();
    const bool selected = SelectedNode() != nullptr;
    m_actionInsert->setEnabled(inputComplete);
    m_actionInsertAnd->setEnabled(inputComplete);
    m_actionInsertOr->setEnabled(inputComplete);
    m_actionUpdate->setEnabled(selected && !m_header->currentText().isEmpty());
    m_actionEdit->setEnabled(selected);
    m_actionDelete->setEnabled(selected);
}

QTreeWidgetItem* TFrameConfigPop3Filter::SelectedNode() const
{
    // Goes by the selection and not by the tree's current item, which can be set while nothing is
    // selected. Single selection makes the first item the only one.
    const QList<QTreeWidgetItem*> selected = m_tree->selectedItems();
    return selected.isEmpty() ? nullptr : selected.constFirst();
}

TFilterRuleItem TFrameConfigPop3Filter::NewRuleFromControls() const
{
    // "Cc" matches the list and becomes kind 8, while "cc" differs in case and is stored as a
    // header name, as "X-Mailer" is.
    TFilterRuleItem rule;
    // an entry chosen, or its text typed exactly, is that kind; any other text names a header
    const int entry = m_header->findText(m_header->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (entry >= 0)
        rule.SetType(entry);
    else
        rule.SetHeaderName(m_header->currentText().toStdU16String());
    rule.SetText(m_text->currentText().toStdU16String());
    // Found is also the result when neither button is checked.
    rule.SetFindType(m_findType1->isChecked() ? TFilterRuleItem::ftNotFound : TFilterRuleItem::ftFound);
    rule.SetDiscriminateCase(m_discriminateCase->isChecked());
    rule.SetLineHead(m_lineHead->isChecked());
    return rule;
}

// Called once the row has been read into a node. The find type and both check boxes keep their
// state for the next condition.
void TFrameConfigPop3Filter::ResetInputRow()
{
    // a chosen entry goes; a typed header name stays for the next condition
    if (m_header->findText(m_header->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0) {
        m_header->setCurrentIndex(-1);
        m_header->setEditText(QString());
    }
    m_text->setEditText(QString());
    UpdateActions();
}

void TFrameConfigPop3Filter::ActionConditionInsertExecute()
{
    // In an empty tree And and Or would both add a top-level node, so the menu is skipped.
    if (m_tree->topLevelItemCount() == 0) {
        ActionConditionInsertAndExecute();
        return;
    }
    // The point at the button's left edge and full height puts the menu directly below it.
    m_insertMenu->popup(m_btnInsert->mapToGlobal(QPoint(0, m_btnInsert->height())));
}

// Adds the input row as the last child of the parent, or as the last top-level node when the
// parent is null. The tree owns the node from then on.
void TFrameConfigPop3Filter::AddNewNode(QTreeWidgetItem* parent)
{
    // The enabled state stands for a complete input row, so a direct call with an empty header or
    // text adds nothing.
    if (!m_actionInsert->isEnabled())
        return;
    auto* node = new TRuleNode(NewRuleFromControls());
    if (parent != nullptr) {
        parent->addChild(node);
        parent->setExpanded(true);
    } else {
        m_tree->addTopLevelItem(node);
    }
    // The new node becomes the selection, so a following And goes below it and a following Or
    // beside it.
    m_tree->clearSelection();
    m_tree->setCurrentItem(node);
    node->setSelected(true);
    // Comes after the rule has been read, since it empties the text.
    ResetInputRow();
}

void TFrameConfigPop3Filter::ActionConditionInsertAndExecute()
{
    // The new condition goes below the selected one, or to the top level when nothing is selected.
    AddNewNode(SelectedNode());
}

void TFrameConfigPop3Filter::ActionConditionInsertOrExecute()
{
    // The new condition becomes a sibling of the selected one. If A has child B and B is selected,
    // C joins B under A; if A is selected, its parent is null and C goes to the top level.
    QTreeWidgetItem* selected = SelectedNode();
    AddNewNode(selected != nullptr ? selected->parent() : nullptr);
}

void TFrameConfigPop3Filter::ActionConditionUpdateExecute()
{
    QTreeWidgetItem* selected = SelectedNode();
    if (selected == nullptr)
        return;
    // UpdateActions allows an update with an empty text, so this is where it is refused; the node
    // and the input row stay as they are.
    if (m_text->currentText().isEmpty()) {
        m_dialogs.MessageDlg(this, QStringLiteral(u"条件が設定されてません。"), TMsgDlgType::mtWarning, mbOK);
        return;
    }
    // the node's own test only: its children stay below it
    static_cast<TRuleNode*>(selected)->SetRule(NewRuleFromControls());
    ResetInputRow();
}

void TFrameConfigPop3Filter::ActionConditionEditExecute()
{
    const QTreeWidgetItem* selected = SelectedNode();
    if (selected == nullptr)
        return;
    const TFilterRuleItem& rule = static_cast<const TRuleNode*>(selected)->Rule();
    const int kind = rule.GetHeaderIndex();
    // A kind from 0 to 23 selects its entry in the list. Any other value means a header given by
    // name, which is put into the edit field as text. NewRuleFromControls makes the same split in
    // the other direction.
    if (kind >= 0 && kind < m_header->count()) {
        m_header->setCurrentIndex(kind);
    } else {
        m_header->setCurrentIndex(-1);
        m_header->setEditText(ToQString(rule.GetHeaderCaption()));
    }
    m_text->setEditText(ToQString(rule.GetText()));
    // a find type that only a hand-edited file can hold selects neither button
    m_findTypes->setExclusive(false);
    // An exclusive group does not let its checked button be unchecked, so both states can be set
    // freely only while exclusivity is off.
    m_findType0->setChecked(rule.GetFindType() == TFilterRuleItem::ftFound);
    m_findType1->setChecked(rule.GetFindType() == TFilterRuleItem::ftNotFound);
    m_findTypes->setExclusive(true);
    m_discriminateCase->setChecked(rule.GetDiscriminateCase());
    m_lineHead->setChecked(rule.GetLineHead());
    UpdateActions();
}

void TFrameConfigPop3Filter::ActionConditionDeleteExecute()
{
    QTreeWidgetItem* selected = SelectedNode();
    if (selected == nullptr)
        return;
    // Any answer but Yes leaves the tree alone.
    if (m_dialogs.MessageDlg(this, QStringLiteral(u"選択中のアイテムを削除します。\nよろしいですか？"),
                             TMsgDlgType::mtConfirmation, mbYes | mbNo)
        != TModalResult::mrYes)
        return;
    // Repainting is held back until the branch is gone.
    m_tree->setUpdatesEnabled(false);
    // the node's destructor takes its whole branch with it
    delete selected;
    m_tree->setUpdatesEnabled(true);
    // Deleting can leave the tree with no selection or with another one.
    UpdateActions();
}

// Adds a rule and, recursively, its children below it. The children are read from the rule passed
// in, because the node's own copy has given them up in SetRule.
void TFrameConfigPop3Filter::AddRuleNode(QTreeWidgetItem* parent, const TFilterRuleItem& rule)
{
    auto* node = new TRuleNode(rule);
    if (parent != nullptr)
        parent->addChild(node);
    else
        m_tree->addTopLevelItem(node);
    for (const TFilterRuleItem& child : rule.GetItems())
        AddRuleNode(node, child);
}

// Replaces the whole tree, and an empty list leaves it empty. The input row is not touched.
// Repainting is off while the nodes are added and expanded.
void TFrameConfigPop3Filter::SetRules(const std::vector<TFilterRuleItem>& rules)
{
    m_tree->setUpdatesEnabled(false);
    m_tree->clear();
    for (const TFilterRuleItem& rule : rules)
        AddRuleNode(nullptr, rule);
    m_tree->expandAll();
    m_tree->setUpdatesEnabled(true);
    UpdateActions();
}

// Returns the message of the first pattern that does not compile, or an empty string when none
// fails. Nodes are visited from the top down, each before its children.
QString TFrameConfigPop3Filter::ValidateRules()
{
    QString message;
    // A std::function, because the lambda calls itself by name for the child nodes.
    const std::function<bool(QTreeWidgetItem&)> check = [&](QTreeWidgetItem& node) {
        const TFilterRuleItem& rule = static_cast<const TRuleNode&>(node).Rule();
        // Plain text rules are not compiled, but their children are still visited.
        if (rule.GetRegex()) {
            try {
                // Built only to see whether the constructor throws; the object is not used.
                TRegEx pattern(rule.GetText());
            } catch (const ERegularExpressionError& e) {
                message = ToQString(e.Message());
                // The failing node is selected, so the user can go straight on to edit it.
                m_tree->clearSelection();
                m_tree->setCurrentItem(&node);
                node.setSelected(true);
                // False passes up through the recursion and ends the top-level loop, so a later
                // failure cannot replace this message or move the selection.
                return false;
            }
        }
        for (int i = 0; i < node.childCount(); ++i)
            if (!check(*node.child(i)))
                return false;
        return true;
    };
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        if (!check(*m_tree->topLevelItem(i)))
            break;
    return message;
}

// The counterpart of SetRules: top-level nodes become the list's rules in the order shown, each
// with its branch inside it. Text still in the input row is not included.
std::vector<TFilterRuleItem> TFrameConfigPop3Filter::GetRules() const
{
    std::vector<TFilterRuleItem> rules;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        rules.push_back(NodeToRule(*m_tree->topLevelItem(i)));
    return rules;
}
