/*
 * Builds the main window's pages for the mail source, CSV files, item options, the task after a
 * run and programs, and moves values between their controls and the project. The Create functions
 * store widgets in members that the handlers and the Show and Get functions use, so a page has to
 * be built before those are called. The actions have to exist earlier still, because the buttons
 * take their text, state and click from them. Several list boxes are read by position, so the
 * order of their entries is part of their meaning.
 */
#include "app/gui/Tformmain.h"

#include "app/gui/Tformitemchoiceedit.h"
#include "app/gui/Tframeloaddate.h"
#include "common/gui/QtText.h"
#include "common/gui/TutilityDirectoryDialog.h"
#include "platform/dialogs/FileFilter.h"
#include "platform/dialogs/Hint.h"
#include "sources/gui/TmailtypePicker.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Returns the widget with its own type, so a name can be given in the same expression that creates
// it. The parent passed to the constructor owns the widget.
template <class T> T* Named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QGroupBox* NewGroup(const char* name, const QString& caption, QWidget* parent)
{
    return Named(new QGroupBox(caption, parent), name);
}

QComboBox* NewList(const char* name, const QStringList& items, QWidget* parent)
{
    // The first entry added to an empty box becomes the current one, so a new list starts at
    // position 0.
    auto* list = Named(new QComboBox(parent), name);
    list->addItems(items);
    return list;
}

QToolButton* NewActionButton(QAction* action, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    // The button takes text, tooltip and enabled state from the action and triggers it, so
    // disabling m_actionSettingPop3 during a run also disables its button.
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Gives the buttons in a column one width; BtnSettingPop3 and BtnAfterMoveMailDirSelect set it
    // back to Fixed because they stand in a row.
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

// a one-column report view whose rows are selected whole
QTreeWidget* NewReportList(const char* name, const QString& column, QWidget* parent)
{
    auto* list = Named(new QTreeWidget(parent), name);
    list->setHeaderLabels({column});
    list->setRootIsDecorated(false);
    // SelectedRow relies on this: it takes the first selected item as the whole selection.
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Rows change through the edit dialog, not by typing in the list, so a double click is free to
    // open it.
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->header()->setStretchLastSection(true);
    return list;
}

// the list with the buttons of its actions to its right
QWidget* ListWithButtons(QTreeWidget* list, std::initializer_list<QAction*> actions, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    // Adding the list to this layout makes box its parent in place of the one it was created with.
    layout->addWidget(list, 1);
    auto* buttons = new QVBoxLayout;
    for (QAction* action : actions)
        buttons->addWidget(NewActionButton(action, box));
    buttons->addStretch();
    layout->addLayout(buttons);
    return box;
}

void CloseInputMethod(QWidget& widget)
{
    widget.setAttribute(Qt::WA_InputMethodEnabled, false);
}
} // namespace

// Builds page 1. The order matters near the end: filling the mail type list raises its change
// signal, whose handler writes to the directory box, so that box has to exist by then.
QWidget* TFormMain::CreateLoadConditionPage()
{
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* group = new QWidget(scroll);
    auto* layout = new QVBoxLayout(group);

    m_categoryPanelSettingPop3 = NewGroup("CategoryPanelSettingPop3", QStringLiteral(u"メールの受信方法"), group);
    auto* pop3 = new QHBoxLayout(m_categoryPanelSettingPop3);
    auto* btnSettingPop3 = Named(NewActionButton(m_actionSettingPop3, m_categoryPanelSettingPop3), "BtnSettingPop3");
    btnSettingPop3->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    pop3->addWidget(btnSettingPop3);
    m_staticTextSettingPop3
        = Named(new QLabel(QStringLiteral(u"メールを受信しない"), m_categoryPanelSettingPop3), "StaticTextSettingPop3");
    pop3->addWidget(m_staticTextSettingPop3, 1);
    layout->addWidget(m_categoryPanelSettingPop3);

    auto* source = NewGroup("CategoryPanel1", QStringLiteral(u"メールの処理方法"), group);
    auto* form = new QFormLayout(source);
    m_comboBoxMailType = Named(new QComboBox(source), "ComboBoxMailType");
    THint::Apply(*m_comboBoxMailType, QStringLiteral(u"メールの形式|メールの形式"));
    CloseInputMethod(*m_comboBoxMailType);
    connect(m_comboBoxMailType, &QComboBox::currentIndexChanged, this, [this] { ComboBoxMailTypeChange(); });
    form->addRow(QStringLiteral(u"メールの形式(&C)"), m_comboBoxMailType);
    auto* place = new QHBoxLayout;
    m_comboBoxDirectory = Named(new QComboBox(source), "ComboBoxDirectory");
    m_comboBoxDirectory->setEditable(true);
    // Enter in the box adds nothing to its list; ActionSelectDirectoryExecute adds the chosen
    // places itself.
    m_comboBoxDirectory->setInsertPolicy(QComboBox::NoInsert);
    m_comboBoxDirectory->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // a long path does not widen the page past the window
    m_comboBoxDirectory->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_comboBoxDirectory->setMinimumContentsLength(20);
    place->addWidget(m_comboBoxDirectory, 1);
    place->addWidget(Named(NewActionButton(m_actionSelectDirectory, source), "BtnSelectDirectory"));
    auto* placeLabel = new QLabel(QStringLiteral(u"メールの場所(&M)"), source);
    // A row that holds a layout gets no buddy from the form layout, so the label's shortcut is
    // tied to the box by hand.
    placeLabel->setBuddy(m_comboBoxDirectory);
    form->addRow(placeLabel, place);
    layout->addWidget(source);

    auto* condition = NewGroup("CategoryPanel3", QStringLiteral(u"処理を行うメールの条件"), group);
    auto* conditionLayout = new QVBoxLayout(condition);
    m_frameLoadDate = new TFrameLoadDate(condition, m_options.Clock);
    m_frameLoadDate->SetHeading(QStringLiteral(u"読み込むメールの条件を指定します。"));
    conditionLayout->addWidget(m_frameLoadDate);
    layout->addWidget(condition);
    layout->addStretch();

    scroll->setWidget(group);
    // ComboIndexToMailType turns a position in this list into a mail type, so the names must stay
    // in the order it expects.
    for (const std::u16string& name : GetMailTypeNames(u"", u"から"))
        m_comboBoxMailType->addItem(ToQString(name));
    m_comboBoxMailType->setCurrentIndex(0);
    // The first entry is already current after the fill, so setCurrentIndex raises no signal; the
    // direct call makes the hints independent of that.
    ComboBoxMailTypeChange();
    return scroll;
}

// Builds one CSV panel and hands its three inputs back through controls, which the caller keeps.
// The prefix goes into the object names: Order gives EditOrderPath, ComboBoxOrderEncoding and
// ComboBoxOrderIsNew. The browse action is placed here, but CreateSaveCsvPage connects it.
QGroupBox* TFormMain::CreateCsvPanel(const char* panelName, const QString& caption, const char* prefix,
                                     const QString& pathLabel, const QString& pathHint, QAction* browse,
                                     TCsvControls& controls)
{
    // The path's label above the path, the two lists side by side below it: every panel has the same
    // columns, whatever the length of its label, and the page fits the window without scrolling sideways.
    const QString name = QString::fromLatin1(prefix);
    auto* panel = NewGroup(panelName, caption, this);
    auto* grid = new QGridLayout(panel);
    controls.path = new QLineEdit(panel);
    controls.path->setObjectName(QStringLiteral("Edit") + name + QStringLiteral("Path"));
    controls.path->setToolTip(pathHint);
    controls.path->setStatusTip(pathHint);
    controls.path->addAction(browse, QLineEdit::TrailingPosition);
    auto* label = new QLabel(pathLabel, panel);
    label->setBuddy(controls.path);
    grid->addWidget(label, 0, 0, 1, 4);
    grid->addWidget(controls.path, 1, 0, 1, 4);
    // Position 0 is ANSI and 1 is UTF-8. SelectCsvFile passes the same two names to its dialog and
    // copies the position back, so the two lists have to keep one order. The object name is set
    // afterwards because it is put together from the prefix.
    controls.encoding = NewList("", {QStringLiteral("ANSI"), QStringLiteral("UTF-8")}, panel);
    controls.encoding->setObjectName(QStringLiteral("ComboBox") + name + QStringLiteral("Encoding"));
    THint::Apply(*controls.encoding, QStringLiteral(u"注文別CSVファイルの文字コードを選択します"));
    grid->addWidget(new QLabel(QStringLiteral(u"文字コード"), panel), 2, 0);
    grid->addWidget(controls.encoding, 2, 1);
    // Position 0 overwrites an existing file, position 1 appends to it.
    controls.isNew = NewList("",
                             {QStringLiteral(u"同名のファイルが既に存在するときは上書きする"),
                              QStringLiteral(u"同名のファイルが既に存在するときは追記する")},
                             panel);
    controls.isNew->setObjectName(QStringLiteral("ComboBox") + name + QStringLiteral("IsNew"));
    THint::Apply(*controls.isNew, QStringLiteral(u"保存場所にすでにファイルが存在する時の動作を選択します"));
    // The entries are long sentences; sized by them, the box would force the panel wider than the
    // page.
    controls.isNew->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    controls.isNew->setMinimumContentsLength(12);
    grid->addWidget(new QLabel(QStringLiteral(u"上書き設定"), panel), 2, 2);
    grid->addWidget(controls.isNew, 2, 3);
    grid->setColumnStretch(3, 1);
    return panel;
}

QWidget* TFormMain::CreateSaveCsvPage()
{
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget(scroll);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(CreateCsvPanel("CategoryPanelSaveCsvOrder", QStringLiteral(u"注文別CSVファイル"), "Order",
                                     QStringLiteral(u"注文別CSVファイルの保存場所"),
                                     QStringLiteral(u"注文別CSVファイルの保存場所を指定します。"),
                                     m_actionCsvSaveOrderPathSelect, m_order));
    layout->addWidget(CreateCsvPanel("CategoryPanelSaveCsvItem", QStringLiteral(u"商品別CSVファイル"), "Item",
                                     QStringLiteral(u"商品別CSVファイルの保存場所"),
                                     QStringLiteral(u"商品別CSVファイルの保存場所を指定します。"),
                                     m_actionCsvSaveItemPathSelect, m_item));
    layout->addWidget(CreateCsvPanel("CategoryPanelCancelCsvOrder", QStringLiteral(u"注文キャンセルCSVファイル"),
                                     "Cancel", QStringLiteral(u"注文キャンセルCSVファイルの保存場所"),
                                     QStringLiteral(u"注文キャンセルCSVファイルの保存場所を指定します。"),
                                     m_actionCsvSaveCancelPathSelect, m_cancel));
    layout->addStretch();
    scroll->setWidget(page);

    // One dialog setup serves the three files. SelectCsvFile changes the initial path before each
    // use, while filter and suffix stay as set here.
    m_saveTextFileDialog1.filter
        = ToQtFileFilter(QStringLiteral(u"CSVファイル(*.CSV)|*.CSV|すべてのファイル(*.*)|*.*"));
    m_saveTextFileDialog1.defaultSuffix = QStringLiteral("CSV");
    connect(m_actionCsvSaveOrderPathSelect, &QAction::triggered, this,
            [this] { SelectCsvFile(*m_order.path, *m_order.encoding); });
    connect(m_actionCsvSaveItemPathSelect, &QAction::triggered, this,
            [this] { SelectCsvFile(*m_item.path, *m_item.encoding); });
    connect(m_actionCsvSaveCancelPathSelect, &QAction::triggered, this,
            [this] { SelectCsvFile(*m_cancel.path, *m_cancel.encoding); });
    return scroll;
}

// Builds page 3: the ticks choose which fields are taken, and the list below holds the item
// choices in the order the user gives them.
QWidget* TFormMain::CreateParameterPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);

    auto* parameter = NewGroup("GroupBoxParameter", QStringLiteral(u"取得項目"), page);
    THint::Apply(*parameter, QStringLiteral(u"取得する項目をチェックします。"));
    auto* parameterLayout = new QHBoxLayout(parameter);
    auto* order = NewGroup("GroupBox1", QStringLiteral(u"注文"), parameter);
    auto* orderLayout = new QVBoxLayout(order);
    m_checkBoxWrappings = Named(new QCheckBox(QStringLiteral(u"ラッピング"), order), "CheckBoxWrappings");
    m_checkBoxDeliveryCost = Named(new QCheckBox(QStringLiteral(u"代引料"), order), "CheckBoxDeliveryCost");
    orderLayout->addWidget(m_checkBoxWrappings);
    orderLayout->addWidget(m_checkBoxDeliveryCost);
    parameterLayout->addWidget(order);
    auto* delivery = NewGroup("GroupBoxDeliveryDate", QStringLiteral(u"配送日時指定"), parameter);
    THint::Apply(*delivery, QStringLiteral(u"配送日時指定の項目のうち、取得する項目をチェックします。"));
    auto* deliveryLayout = new QVBoxLayout(delivery);
    m_checkBoxDeliveryDateDay = Named(new QCheckBox(QStringLiteral(u"配送日"), delivery), "CheckBoxDeliveryDateDay");
    m_checkBoxDeliveryDateTime
        = Named(new QCheckBox(QStringLiteral(u"配送時間"), delivery), "CheckBoxDeliveryDateTime");
    m_checkBoxDeliveryDateNote
        = Named(new QCheckBox(QStringLiteral(u"自由記入欄"), delivery), "CheckBoxDeliveryDateNote");
    deliveryLayout->addWidget(m_checkBoxDeliveryDateDay);
    deliveryLayout->addWidget(m_checkBoxDeliveryDateTime);
    deliveryLayout->addWidget(m_checkBoxDeliveryDateNote);
    parameterLayout->addWidget(delivery);
    layout->addWidget(parameter);

    auto* choices = NewGroup("GroupBoxItemChoice", QStringLiteral(u"項目選択肢"), page);
    auto* choicesLayout = new QVBoxLayout(choices);
    m_listViewItemChoice = NewReportList("ListViewItemChoice", QStringLiteral(u"項目選択肢"), choices);
    // The first click of the double click selects the row, and the handler then finds it through
    // SelectedRow.
    connect(m_listViewItemChoice, &QTreeWidget::itemDoubleClicked, this, [this] { ActionItemChoiceUpdateExecute(); });
    choicesLayout->addWidget(
        ListWithButtons(m_listViewItemChoice,
                        {m_actionItemChoiceInsert, m_actionItemChoiceUpdate, m_actionItemChoiceDelete,
                         m_actionItemChoiceCopy, m_actionItemChoiceMoveUp, m_actionItemChoiceMoveDown},
                        choices));
    layout->addWidget(choices, 1);
    return page;
}

// Builds page 4. Nothing is hidden here at first: the folder row gets its proper state when
// ResetAfterTaskControls or a change of the tick runs CheckBoxAfterMoveMailClick.
QWidget* TFormMain::CreateAfterConditionPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral(u"変換処理を終了したときに行う処理を設定します"), page));
    m_checkBoxAfterMoveMail = Named(
        new QCheckBox(QStringLiteral(u"変換処理を行ったメールを移動する(EMLファイルとテキストファイルのみ)"), page),
        "CheckBoxAfterMoveMail");
    THint::Apply(*m_checkBoxAfterMoveMail,
                 QStringLiteral(u"変換処理を行ったメールを移動する(EMLファイルとテキストファイルのみ)|変換処理を行った"
                                u"メールを移動します。(EMLファイルとテキストファイルのみ)"));
    // The toggled signal also comes when code changes the tick, so the controls below follow the
    // program as well as the user.
    connect(m_checkBoxAfterMoveMail, &QCheckBox::toggled, this, [this] { CheckBoxAfterMoveMailClick(); });
    layout->addWidget(m_checkBoxAfterMoveMail);

    auto* grid = new QGridLayout;
    grid->setContentsMargins(16, 0, 0, 0);
    // The position is used as a number: CreateConverterMaker passes it on, and
    // ComboBoxAfterMoveTypeChange takes 0 as the entry that needs a folder. An entry inserted
    // before the others would shift their meaning.
    m_comboBoxAfterMoveType = NewList("ComboBoxAfterMoveType",
                                      {QStringLiteral(u"指定したフォルダに移動する"),
                                       QStringLiteral(u"ごみ箱に移動する"), QStringLiteral(u"削除する")},
                                      page);
    THint::Apply(*m_comboBoxAfterMoveType, QStringLiteral(u"メールの移動方法|メールの移動方法"));
    // a choice of the user only: the window sets the list itself when it shows a project
    connect(m_comboBoxAfterMoveType, &QComboBox::activated, this, [this] { ComboBoxAfterMoveTypeChange(); });
    grid->addWidget(m_comboBoxAfterMoveType, 0, 0, 1, 3, Qt::AlignLeft);
    m_labelAfterMailDir = Named(new QLabel(QStringLiteral(u"移動先フォルダ"), page), "LabelAfterMailDir");
    grid->addWidget(m_labelAfterMailDir, 1, 0);
    m_editAfterMailDir = Named(new QLineEdit(page), "EditAfterMailDir");
    THint::Apply(*m_editAfterMailDir, QStringLiteral(u"メールの移動先フォルダ|メールの移動先フォルダ"));
    m_labelAfterMailDir->setBuddy(m_editAfterMailDir);
    grid->addWidget(m_editAfterMailDir, 1, 1);
    m_btnAfterMoveMailDirSelect
        = Named(NewActionButton(m_actionAfterMoveMailDirSelect, page), "BtnAfterMoveMailDirSelect");
    m_btnAfterMoveMailDirSelect->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    grid->addWidget(m_btnAfterMoveMailDirSelect, 1, 2);
    layout->addLayout(grid);
    layout->addStretch();
    return page;
}

QWidget* TFormMain::CreateCommandLinePage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    m_listViewCommandLine = NewReportList("ListViewCommandLine", QStringLiteral(u"プログラム"), page);
    layout->addWidget(ListWithButtons(m_listViewCommandLine,
                                      {m_actionCommandLineInsert, m_actionCommandLineUpdate, m_actionCommandLineDelete,
                                       m_actionCommandLineMoveUp, m_actionCommandLineMoveDown},
                                      page));
    return page;
}

// page 1

TMailType TFormMain::GetMailType() const
{
    // The list position is not the mail type: it is first mapped to a type number and then to the
    // enum.
    return IntToMailType(ComboIndexToMailType(m_comboBoxMailType->currentIndex()));
}

// Adapts the hint and the help of the mail's place to the chosen type. The box and its browse
// action get the same prompt, so both ask for the same kind of place.
void TFormMain::ComboBoxMailTypeChange()
{
    const TMailTypeGuide guide = GetMailTypeGuide(ComboIndexToMailType(m_comboBoxMailType->currentIndex()));
    const QString prompt = ToQString(guide.Prompt);
    m_comboBoxDirectory->setProperty("HelpContext", guide.HelpContext);
    THint::Apply(*m_comboBoxDirectory, prompt);
    THint::Apply(*m_actionSelectDirectory, prompt);
}

void TFormMain::ActionSelectDirectoryExecute()
{
    std::u16string chosen;
    if (!SelectMailSource(m_dialogs, GetMailType(), ToU16(m_comboBoxDirectory->currentText()), this, m_openDialog1,
                          chosen))
        return;
    // The new place goes to the end and is made current, which also puts it in the edit field.
    // With 3 entries it becomes number 3, counted from 0; a place already in the list is added
    // again.
    m_comboBoxDirectory->addItem(ToQString(chosen));
    m_comboBoxDirectory->setCurrentIndex(m_comboBoxDirectory->count() - 1);
}

// page 2

void TFormMain::SelectCsvFile(QLineEdit& pathEdit, QComboBox& encodingList)
{
    m_saveTextFileDialog1.initialPath = pathEdit.text();
    const std::optional<TTextFileChoice> chosen = m_dialogs.SaveTextFile(
        this, m_saveTextFileDialog1, {QStringLiteral("ANSI"), QStringLiteral("UTF-8")}, encodingList.currentIndex());
    // No value means the dialog was left without a choice: path and encoding both stay as they
    // were.
    if (!chosen)
        return;
    pathEdit.setText(chosen->path);
    encodingList.setCurrentIndex(chosen->encoding);
}

// page 3

void TFormMain::ShowFieldOptions(const TFieldOptions& options)
{
    // Each box is set both ways, so a tick from the project shown before does not remain.
    m_checkBoxWrappings->setChecked(options.Has(TFieldOptions::foWrapping));
    m_checkBoxDeliveryCost->setChecked(options.Has(TFieldOptions::foDeliveryCost));
}

TFieldOptions TFormMain::GetFieldOptions() const
{
    // Starts empty and adds what is ticked, so calling this after ShowFieldOptions gives back the
    // same two options.
    TFieldOptions options;
    if (m_checkBoxWrappings->isChecked())
        options.Add(TFieldOptions::foWrapping);
    if (m_checkBoxDeliveryCost->isChecked())
        options.Add(TFieldOptions::foDeliveryCost);
    return options;
}

void TFormMain::ShowDeliveryDateTypes(const TDeliveryDateTypes& types)
{
    using OrderItem::TTirovaOrderItem;
    m_checkBoxDeliveryDateDay->setChecked(types.contains(TTirovaOrderItem::ddtDay));
    m_checkBoxDeliveryDateTime->setChecked(types.contains(TTirovaOrderItem::ddtTime));
    m_checkBoxDeliveryDateNote->setChecked(types.contains(TTirovaOrderItem::ddtNote));
}

TFormMain::TDeliveryDateTypes TFormMain::GetDeliveryDateTypes() const
{
    using OrderItem::TTirovaOrderItem;
    TDeliveryDateTypes types;
    if (m_checkBoxDeliveryDateDay->isChecked())
        types.insert(TTirovaOrderItem::ddtDay);
    if (m_checkBoxDeliveryDateTime->isChecked())
        types.insert(TTirovaOrderItem::ddtTime);
    if (m_checkBoxDeliveryDateNote->isChecked())
        types.insert(TTirovaOrderItem::ddtNote);
    return types;
}

void TFormMain::ShowItemChoices(const std::vector<std::u16string>& choices)
{
    m_listViewItemChoice->clear();
    for (const std::u16string& choice : choices)
        m_listViewItemChoice->addTopLevelItem(new QTreeWidgetItem({ToQString(choice)}));
}

std::vector<std::u16string> TFormMain::GetItemChoices() const
{
    std::vector<std::u16string> choices;
    // Goes from top to bottom, so the order made with the move buttons is the order that is
    // returned.
    for (int i = 0; i < m_listViewItemChoice->topLevelItemCount(); ++i)
        choices.push_back(ToU16(m_listViewItemChoice->topLevelItem(i)->text(0)));
    return choices;
}

// Returns -1 for no selection; the callers here test for that before they touch a row.
int TFormMain::SelectedRow(const QTreeWidget& list) const
{
    const QList<QTreeWidgetItem*> selected = list.selectedItems();
    return selected.isEmpty() ? -1 : list.indexOfTopLevelItem(selected.front());
}

void TFormMain::SelectRow(QTreeWidget& list, int row)
{
    list.clearSelection();
    // topLevelItem gives null for a row outside the list, so -1 just clears the selection.
    // ActionItemChoiceDeleteExecute counts on that when it has removed the last remaining row.
    if (QTreeWidgetItem* item = list.topLevelItem(row)) {
        item->setSelected(true);
        list.setCurrentItem(item);
    }
}

bool TFormMain::ConfirmDelete()
{
    return m_dialogs.MessageDlg(this, QStringLiteral(u"選択されている項目を削除します。\nよろしいですか？"),
                                TMsgDlgType::mtConfirmation, mbYes | mbNo | mbCancel)
        == TModalResult::mrYes;
}

void TFormMain::ActionItemChoiceInsertExecute()
{
    // A new choice starts from an empty text and goes to the end of the list, wherever the
    // selection is.
    TFormItemChoiceEdit edit(m_dialogs, this, QString());
    if (edit.exec() != QDialog::Accepted)
        return;
    m_listViewItemChoice->addTopLevelItem(new QTreeWidgetItem({ToQString(edit.GetItemChoice())}));
    SelectRow(*m_listViewItemChoice, m_listViewItemChoice->topLevelItemCount() - 1);
}

void TFormMain::ActionItemChoiceUpdateExecute()
{
    const int row = SelectedRow(*m_listViewItemChoice);
    if (row < 0)
        return;
    QTreeWidgetItem* item = m_listViewItemChoice->topLevelItem(row);
    TFormItemChoiceEdit edit(m_dialogs, this, item->text(0));
    if (edit.exec() == QDialog::Accepted)
        item->setText(0, ToQString(edit.GetItemChoice()));
}

void TFormMain::ActionItemChoiceDeleteExecute()
{
    const int row = SelectedRow(*m_listViewItemChoice);
    if (row < 0 || !ConfirmDelete())
        return;
    // takeTopLevelItem hands the item over to the caller, so it has to be deleted here.
    delete m_listViewItemChoice->takeTopLevelItem(row);
    const int count = m_listViewItemChoice->topLevelItemCount();
    // Selects the row that moved up into the gap, or the new last one. Of 3 rows, deleting row 0
    // selects row 0 and deleting row 2 selects row 1; deleting a single row gives -1.
    SelectRow(*m_listViewItemChoice, row < count ? row : count - 1);
}

void TFormMain::ActionItemChoiceCopyExecute()
{
    const int row = SelectedRow(*m_listViewItemChoice);
    if (row < 0)
        return;
    m_listViewItemChoice->addTopLevelItem(new QTreeWidgetItem({m_listViewItemChoice->topLevelItem(row)->text(0)}));
    SelectRow(*m_listViewItemChoice, m_listViewItemChoice->topLevelItemCount() - 1);
}

void TFormMain::ActionItemChoiceMoveUpExecute()
{
    const int row = SelectedRow(*m_listViewItemChoice);
    // Covers both no selection, -1, and the top row, 0, which has nowhere to go.
    if (row < 1)
        return;
    QTreeWidgetItem* upper = m_listViewItemChoice->topLevelItem(row - 1);
    QTreeWidgetItem* lower = m_listViewItemChoice->topLevelItem(row);
    // The texts are swapped and the items stay, as a row here is filled with one text and nothing
    // more. For row 2 the texts of rows 1 and 2 change places and the selection goes to row 1.
    const QString text = upper->text(0);
    upper->setText(0, lower->text(0));
    lower->setText(0, text);
    SelectRow(*m_listViewItemChoice, row - 1);
}

void TFormMain::ActionItemChoiceMoveDownExecute()
{
    const int row = SelectedRow(*m_listViewItemChoice);
    // With 3 rows, row 2 is the last and stops here, so row + 1 below is a valid row.
    if (row < 0 || row >= m_listViewItemChoice->topLevelItemCount() - 1)
        return;
    QTreeWidgetItem* upper = m_listViewItemChoice->topLevelItem(row);
    QTreeWidgetItem* lower = m_listViewItemChoice->topLevelItem(row + 1);
    const QString text = upper->text(0);
    upper->setText(0, lower->text(0));
    lower->setText(0, text);
    SelectRow(*m_listViewItemChoice, row + 1);
}

// page 4

void TFormMain::ResetAfterTaskControls()
{
    m_checkBoxAfterMoveMail->setChecked(false);
    m_comboBoxAfterMoveType->setCurrentIndex(0);
    m_editAfterMailDir->clear();
    // Called directly because unticking a box that was already clear raises no toggled signal, and
    // setCurrentIndex does not raise activated.
    CheckBoxAfterMoveMailClick();
}

void TFormMain::CheckBoxAfterMoveMailClick()
{
    const bool ticked = m_checkBoxAfterMoveMail->isChecked();
    m_comboBoxAfterMoveType->setEnabled(ticked);
    if (ticked) {
        ComboBoxAfterMoveTypeChange();
        return;
    }
    // Hidden controls keep their values, so ticking again brings back the folder text.
    m_labelAfterMailDir->hide();
    m_editAfterMailDir->hide();
    m_btnAfterMoveMailDirSelect->hide();
}

void TFormMain::ComboBoxAfterMoveTypeChange()
{
    // The folder row is shown for position 0 and hidden for the others. With nothing selected, -1,
    // it stays as it is.
    const int index = m_comboBoxAfterMoveType->currentIndex();
    if (index < 0)
        return;
    const bool folder = index == 0;
    m_labelAfterMailDir->setVisible(folder);
    m_editAfterMailDir->setVisible(folder);
    m_btnAfterMoveMailDirSelect->setVisible(folder);
}

void TFormMain::ActionAfterMoveMailDirSelectExecute()
{
    std::u16string folder;
    // The field is written after a choice; leaving the dialog without one keeps the old folder.
    if (TUtility::SelectDirectory(m_dialogs, this, u"変換処理を行ったメールを移動するフォルダを指定してください。", u"",
                                  u"", folder))
        m_editAfterMailDir->setText(ToQString(folder));
}
