/*
 * Tests the main window's pages without running a conversion: the move at the end of a run, the
 * mail source, the CSV paths, the list of item choices and the options. The fixture builds the
 * form but does not show it, so visibility is checked with isHidden(). A test queues the scripted
 * answers, or a WhenModal() handler for the choice editor, before it triggers the action that asks
 * for them, then reads the widgets, the getters and the recorded requests.
 */
#include "app/gui/Tformmain.h"

#include "app/gui/Tformitemchoiceedit.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "support/FindChild.h"
#include "support/ModalAnswer.h"
#include "support/QtApplicationEnvironment.h"
#include "support/TestTempFolder.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <string>
#include <vector>

namespace {
class FormMainPages : public ::testing::Test
{
protected:
    template <class T> T& Child(const char* name) { return ::Child<T>(m_form, name); }

    QTreeWidget& Choices() { return Child<QTreeWidget>("ListViewItemChoice"); }
    int SelectedChoice()
    {
        // -1 stands for no selected row, the same value SelectChoice() takes to clear the
        // selection.
        return Choices().selectedItems().isEmpty() ? -1
                                                   : Choices().indexOfTopLevelItem(Choices().selectedItems().front());
    }
    void SelectChoice(int row)
    {
        Choices().clearSelection();
        if (row >= 0)
            Choices().topLevelItem(row)->setSelected(true);
    }
    void Trigger(const char* action) { Child<QAction>(action).trigger(); }
    // the user picks an entry of a list
    static void Pick(QComboBox& list, int index)
    {
        // setCurrentIndex() does not emit activated, which Qt keeps for a choice by the user, so
        // it is sent by hand.
        list.setCurrentIndex(index);
        emit list.activated(index);
    }

    TScriptedDialogs m_dialogs;
    // Declared after m_dialogs, which it is built with, so it is destroyed before them.
    TFormMain m_form{m_dialogs, {}};
};

TEST_F(FormMainPages, TheFolderOfTheEndOfRunShowsOnlyForAMoveIntoAFolder)
{
    auto& box = Child<QCheckBox>("CheckBoxAfterMoveMail");
    auto& type = Child<QComboBox>("ComboBoxAfterMoveType");
    auto& folder = Child<QLineEdit>("EditAfterMailDir");
    // Brings type and folder in line with the unticked box, the state the clicks below start from.
    m_form.ResetAfterTaskControls();
    EXPECT_FALSE(type.isEnabled());
    EXPECT_TRUE(folder.isHidden());

    box.click();
    EXPECT_TRUE(type.isEnabled());
    EXPECT_FALSE(folder.isHidden()) << "index 0 moves into a folder";
    Pick(type, 1);
    EXPECT_TRUE(folder.isHidden()) << "ごみ箱に移動する";
    EXPECT_TRUE(Child<QWidget>("BtnAfterMoveMailDirSelect").isHidden());
    Pick(type, 0);
    EXPECT_FALSE(folder.isHidden());
    // Unticking hides the folder again although index 0 is still selected, so both the box and the
    // type decide.
    box.click();
    EXPECT_FALSE(type.isEnabled());
    EXPECT_TRUE(folder.isHidden());
}

TEST_F(FormMainPages, TheFolderBrowserFillsTheMoveFolder)
{
    m_dialogs.AnswerFile(QStringLiteral("/srv/done"));
    Trigger("ActionAfterMoveMailDirSelect");
    EXPECT_EQ(Child<QLineEdit>("EditAfterMailDir").text(), QStringLiteral("/srv/done"));
    ASSERT_EQ(m_dialogs.FileRequests().size(), 1u);
    EXPECT_EQ(m_dialogs.FileRequests()[0].options.title,
              QStringLiteral(u"変換処理を行ったメールを移動するフォルダを指定してください。"));
}

TEST_F(FormMainPages, TheSourceKindSetsTheGuideOfThePathAndBrowsingCollectsEveryPathChosen)
{
    auto& kind = Child<QComboBox>("ComboBoxMailType");
    auto& path = Child<QComboBox>("ComboBoxDirectory");
    ASSERT_EQ(kind.count(), 6);
    EXPECT_EQ(kind.itemText(0), QStringLiteral(u"メールをコピーしたフォルダ(EMLファイル)から"));
    // A plain change of index is enough for the guide to follow; Pick() is not needed.
    kind.setCurrentIndex(3);
    EXPECT_EQ(m_form.GetMailType(), mlTextFolder);
    EXPECT_EQ(path.toolTip(), QStringLiteral(u"変換するテキストファイルのあるフォルダを指定してください。"));
    EXPECT_EQ(path.property("HelpContext").toInt(), 168);
    EXPECT_EQ(Child<QAction>("ActionSelectDirectory").toolTip(), path.toolTip());

    kind.setCurrentIndex(0);
    const TTestTempFolder mails;
    const QString chosen = QString::fromStdString(mails.Path().string());
    // Two equal answers for two triggers: the path is added twice, so the list does not drop
    // duplicates.
    m_dialogs.AnswerFile(chosen);
    m_dialogs.AnswerFile(chosen);
    Trigger("ActionSelectDirectory");
    Trigger("ActionSelectDirectory");
    EXPECT_EQ(path.count(), 2) << "the same path twice";
    EXPECT_EQ(path.currentText(), chosen);
    EXPECT_EQ(m_dialogs.FileRequests()[1].options.initialPath, chosen) << "the second starts at the first";
}

TEST_F(FormMainPages, TheCsvBrowserTakesTheFileAndItsEncoding)
{
    auto& path = Child<QLineEdit>("EditItemPath");
    auto& encoding = Child<QComboBox>("ComboBoxItemEncoding");
    // The old path is what the browser starts from and what the answer replaces.
    path.setText(QStringLiteral("/tmp/old.csv"));
    m_dialogs.AnswerTextFile(QStringLiteral("/tmp/item.csv"), 1);
    Trigger("ActionCsvSaveItemPathSelect");
    EXPECT_EQ(path.text(), QStringLiteral("/tmp/item.csv"));
    EXPECT_EQ(encoding.currentIndex(), 1);
    const auto& request = m_dialogs.FileRequests().back();
    EXPECT_EQ(request.kind, TScriptedDialogs::TFileDialogKind::fdkSaveText);
    EXPECT_EQ(request.options.initialPath, QStringLiteral("/tmp/old.csv"));
    EXPECT_EQ(request.options.filter, QStringLiteral(u"CSVファイル(*.CSV);;すべてのファイル(*)"));
    // The dialog was offered 0, while the box above already shows the 1 that was answered.
    EXPECT_EQ(request.encoding, 0);

    // No file stands for a cancelled dialog, and the field keeps its empty text.
    m_dialogs.AnswerFile(std::nullopt);
    Trigger("EditCancelPathRightButton");
    EXPECT_EQ(Child<QLineEdit>("EditCancelPath").text(), QString()) << "cancelled";
}

TEST_F(FormMainPages, ItemChoicesAreAddedEditedCopiedMovedAndDeleted)
{
    WhenModal<TFormItemChoiceEdit>([](TFormItemChoiceEdit& edit) {
        ::Child<QLineEdit>(edit, "EditItemChoice").setText(QStringLiteral(u"色"));
        ::Child<QPushButton>(edit, "BtnOk").click();
    });
    Trigger("ActionItemChoiceInsert");
    EXPECT_EQ(m_form.GetItemChoices(), std::vector<std::u16string>{u"色"});
    // Copy works on the selected row, so the row just inserted must be selected; the copy lands
    // below it at index 1 and takes the selection.
    Trigger("ActionItemChoiceCopy");
    EXPECT_EQ(SelectedChoice(), 1);
    // The editor opens with the copied text, and OK writes サイズ to the selected row 1, leaving row
    // 0 at 色.
    WhenModal<TFormItemChoiceEdit>([](TFormItemChoiceEdit& edit) {
        EXPECT_EQ(edit.GetItemChoice(), u"色");
        ::Child<QLineEdit>(edit, "EditItemChoice").setText(QStringLiteral(u"サイズ"));
        ::Child<QPushButton>(edit, "BtnOk").click();
    });
    Trigger("ActionItemChoiceUpdate");
    EXPECT_EQ(m_form.GetItemChoices(), (std::vector<std::u16string>{u"色", u"サイズ"}));

    // Row 1 goes to 0 and the selection goes with it, so the next move up has nowhere to go and
    // changes nothing.
    Trigger("ActionItemChoiceMoveUp");
    EXPECT_EQ(m_form.GetItemChoices(), (std::vector<std::u16string>{u"サイズ", u"色"}));
    EXPECT_EQ(SelectedChoice(), 0);
    Trigger("ActionItemChoiceMoveUp");
    EXPECT_EQ(m_form.GetItemChoices(), (std::vector<std::u16string>{u"サイズ", u"色"})) << "the first stays first";
    Trigger("ActionItemChoiceMoveDown");
    EXPECT_EQ(m_form.GetItemChoices(), (std::vector<std::u16string>{u"色", u"サイズ"}));
    EXPECT_EQ(SelectedChoice(), 1);
    Trigger("ActionItemChoiceMoveDown");
    EXPECT_EQ(m_form.GetItemChoices(), (std::vector<std::u16string>{u"色", u"サイズ"})) << "the last stays last";
    // With no row selected the three actions do nothing; Delete does not even ask, as the empty
    // message list shows.
    SelectChoice(-1);
    Trigger("ActionItemChoiceMoveDown");
    Trigger("ActionItemChoiceCopy");
    Trigger("ActionItemChoiceDelete");
    EXPECT_EQ(m_form.GetItemChoices().size(), 2u) << "nothing without a selected row";
    EXPECT_TRUE(m_dialogs.Messages().empty());
}

TEST_F(FormMainPages, DeletingAChoiceAsksAndSelectsTheRowNowThere)
{
    m_form.ShowItemChoices({u"a", u"b", u"c"});
    // Row 2 is the last of three, so after its deletion index 2 is gone and the selection falls
    // back to 1.
    SelectChoice(2);
    m_dialogs.AnswerMessage(TModalResult::mrNo);
    Trigger("ActionItemChoiceDelete");
    EXPECT_EQ(m_form.GetItemChoices().size(), 3u) << "answered No";
    ASSERT_EQ(m_dialogs.Messages().size(), 1u);
    EXPECT_EQ(m_dialogs.Messages()[0].text, QStringLiteral(u"選択されている項目を削除します。\nよろしいですか？"));
    EXPECT_EQ(m_dialogs.Messages()[0].buttons, unsigned(mbYes | mbNo | mbCancel));

    m_dialogs.AnswerMessage(TModalResult::mrYes);
    Trigger("ActionItemChoiceDelete");
    EXPECT_EQ(m_form.GetItemChoices(), (std::vector<std::u16string>{u"a", u"b"}));
    EXPECT_EQ(SelectedChoice(), 1) << "the new last row";
    // Deleting row 0 of a, b moves b up to 0, which becomes the selected row; the last deletion
    // then starts from it and leaves none, hence -1.
    SelectChoice(0);
    m_dialogs.AnswerMessage(TModalResult::mrYes);
    Trigger("ActionItemChoiceDelete");
    EXPECT_EQ(SelectedChoice(), 0) << "the row now at the same index";
    m_dialogs.AnswerMessage(TModalResult::mrYes);
    Trigger("ActionItemChoiceDelete");
    EXPECT_TRUE(m_form.GetItemChoices().empty());
    EXPECT_EQ(SelectedChoice(), -1);
}

TEST_F(FormMainPages, OptionsAndDeliveryDateColumnsShowAndReadBack)
{
    using OrderItem::TTirovaOrderItem;
    // One option of the three checked here is set, and the boxes of the other two must be
    // unticked.
    m_form.ShowFieldOptions(TFieldOptions({TFieldOptions::foDeliveryCost}));
    m_form.ShowDeliveryDateTypes({TTirovaOrderItem::ddtDay, TTirovaOrderItem::ddtNote});
    EXPECT_FALSE(Child<QCheckBox>("CheckBoxWrappings").isChecked());
    EXPECT_TRUE(Child<QCheckBox>("CheckBoxDeliveryCost").isChecked());
    EXPECT_FALSE(Child<QCheckBox>("CheckBoxDeliveryDateTime").isChecked());
    EXPECT_EQ(m_form.GetFieldOptions(), TFieldOptions({TFieldOptions::foDeliveryCost}));
    EXPECT_EQ(m_form.GetDeliveryDateTypes(),
              (TFormMain::TDeliveryDateTypes{TTirovaOrderItem::ddtDay, TTirovaOrderItem::ddtNote}));
}
} // namespace
