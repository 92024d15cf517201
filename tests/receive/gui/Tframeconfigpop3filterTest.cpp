/*
 * Exercises the rule editor frame through its named child controls, the way a user would: fill the
 * input row, select a node of the tree, trigger an action. The outcome is read back in two ways,
 * as the captions of the tree and as the rules returned by GetRules, which must agree in nesting
 * and order. SetRules builds the starting tree and replaces whatever was there. Warnings and
 * questions go to scripted dialogs, so an answer must be queued before the action that asks for
 * it.
 */
#include "receive/gui/Tframeconfigpop3filter.h"

#include "platform/dialogs/ScriptedDialogs.h"
#include "support/FindChild.h"
#include "support/QtApplicationEnvironment.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QRadioButton>
#include <QTreeWidget>

namespace {
using Rules = std::vector<TFilterRuleItem>;

// Builds a plain rule: no header name, find type ftFound and all switches off. The three flags of
// the constructor stand for case, line head and regular expression, in that order.
TFilterRuleItem Rule(int kind, std::u16string text, std::vector<TFilterRuleItem> children = {})
{
    TFilterRuleItem rule(kind, u"", std::move(text), TFilterRuleItem::ftFound, false, false, false);
    rule.GetItems() = std::move(children);
    return rule;
}

class FrameConfigPop3Filter : public ::testing::Test
{
protected:
    template <class T> T& Child(const char* name)
    {
        T* child = m_frame.findChild<T*>(QString::fromLatin1(name));
        // Throwing names the missing control in the test's output, where a null reference would
        // bring down the whole test program.
        if (child == nullptr)
            throw std::runtime_error(std::string("no control ") + name);
        return *child;
    }
    QTreeWidget& Tree() { return Child<QTreeWidget>("TreeViewItem"); }
    QComboBox& Header() { return Child<QComboBox>("ComboBoxConditionHeader"); }
    QComboBox& Text() { return Child<QComboBox>("ComboBoxConditionText"); }
    QAction& Action(const char* name) { return Child<QAction>(name); }

    // the input row: an entry of the header list, or a typed header name
    void Input(int kind, const QString& text)
    {
        // The list index equals the rule kind, so Input(2, ...) picks Subject.
        Header().setCurrentIndex(kind);
        Text().setEditText(text);
    }
    void Input(const QString& header, const QString& text)
    {
        // The index is cleared before the name is typed, because changing the index of an editable
        // combo box also rewrites its edit text and would wipe the name.
        Header().setCurrentIndex(-1);
        Header().setEditText(header);
        Text().setEditText(text);
    }
    void Select(QTreeWidgetItem* node)
    {
        // Leaves exactly one node selected, whatever an earlier step had picked.
        Tree().clearSelection();
        node->setSelected(true);
    }
    // the captions of the tree, a child indented by two blanks per level
    std::vector<QString> Captions()
    {
        std::vector<QString> captions;
        // A std::function rather than auto, since the lambda calls itself. A rule one level down
        // gets two blanks, as in "  Date: 2024", and the one below it four.
        std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* node, int level) {
            captions.push_back(QString(level * 2, QLatin1Char(' ')) + node->text(0));
            for (int i = 0; i < node->childCount(); ++i)
                walk(node->child(i), level + 1);
        };
        for (int i = 0; i < Tree().topLevelItemCount(); ++i)
            walk(Tree().topLevelItem(i), 0);
        return captions;
    }

    TScriptedDialogs m_dialogs;
    TFrameConfigPop3Filter m_frame{m_dialogs};
};

using Lines = std::vector<QString>;

TEST_F(FrameConfigPop3Filter, HeaderListHoldsTheKindsInOrder)
{
    // Rules store the kind as a number, so a moved or added entry would silently give stored rules
    // another meaning. The samples pin the first, the last and one in between.
    ASSERT_EQ(Header().count(), TFilterRuleItem::kKindCount);
    EXPECT_EQ(Header().itemText(0), QStringLiteral(u"From (差出人)"));
    EXPECT_EQ(Header().itemText(6), QStringLiteral(u"[body] (本文(POP3のみ))"));
    EXPECT_EQ(Header().itemText(23), QStringLiteral("Resent-Date"));
    EXPECT_EQ(Header().currentText(), QString());
    EXPECT_TRUE(Child<QRadioButton>("RadioButtonFindType0").isChecked());
}

TEST_F(FrameConfigPop3Filter, ActionsFollowTheInputAndTheSelection)
{
    struct TCase
    {
        const char* name;
        QString header;
        QString text;
        bool selected;
        // One expectation can cover several actions: insert stands for Add and its And and Or
        // forms, edit for both Edit and Delete.
        bool insert, update, edit;
    };
    // Adding needs a header as well as a text. Updating needs a selected node and a header but is
    // offered without a text; triggering it then leads to a warning. Edit and Delete depend on the
    // selection alone.
    const TCase cases[] = {
        {"nothing", {}, {}, false, false, false, false},
        {"header_only", QStringLiteral("X-Shop"), {}, false, false, false, false},
        {"text_only", {}, QStringLiteral("x"), false, false, false, false},
        {"both", QStringLiteral("X-Shop"), QStringLiteral("x"), false, true, false, false},
        {"selected_header_only", QStringLiteral("X-Shop"), {}, true, false, true, true},
        {"selected_empty_input", {}, {}, true, false, false, true},
    };
    m_frame.SetRules({Rule(2, u"注文")});
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        Tree().clearSelection();
        if (c.selected)
            Select(Tree().topLevelItem(0));
        Input(c.header, c.text);
        EXPECT_EQ(Action("ActionConditionInsert").isEnabled(), c.insert);
        EXPECT_EQ(Action("ActionConditionInsertAnd").isEnabled(), c.insert);
        EXPECT_EQ(Action("ActionConditionInsertOr").isEnabled(), c.insert);
        EXPECT_EQ(Action("ActionConditionUpdate").isEnabled(), c.update);
        EXPECT_EQ(Action("ActionConditionEdit").isEnabled(), c.edit);
        EXPECT_EQ(Action("ActionConditionDelete").isEnabled(), c.edit);
    }
}

TEST_F(FrameConfigPop3Filter, AddOnAnEmptyTreeAddsATopLevelRuleAtOnce)
{
    Input(2, QStringLiteral(u"注文"));
    Child<QCheckBox>("CheckBoxLineHead").setChecked(true);
    Action("ActionConditionInsert").trigger();
    // With no rule in the tree, And and Or would mean the same, so the rule is added without
    // asking which.
    EXPECT_FALSE(Child<QMenu>("PopupMenuBtnConditionInsert").isVisible());
    EXPECT_EQ(Captions(), (Lines{QStringLiteral(u"Subject: 注文")}));
    EXPECT_EQ(m_frame.GetRules(),
              (Rules{TFilterRuleItem(2, u"", u"注文", TFilterRuleItem::ftFound, false, true, false)}));
    // the chosen entry and the text go, the switches stay
    EXPECT_EQ(Header().currentIndex(), -1);
    EXPECT_EQ(Header().currentText(), QString());
    EXPECT_EQ(Text().currentText(), QString());
    EXPECT_TRUE(Child<QCheckBox>("CheckBoxLineHead").isChecked());
    EXPECT_TRUE(Tree().topLevelItem(0)->isSelected());
}

TEST_F(FrameConfigPop3Filter, AddOnATreeOffersAndOr)
{
    m_frame.SetRules({Rule(2, u"注文")});
    Input(0, QStringLiteral("shop@example.jp"));
    // The trigger only pops up the menu and returns, so the tree can be checked while no choice
    // has been made.
    Action("ActionConditionInsert").trigger();
    QMenu& menu = Child<QMenu>("PopupMenuBtnConditionInsert");
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(menu.actions().size(), 2);
    EXPECT_EQ(menu.actions().at(0)->text(), QStringLiteral(u"絞り込み(&And)条件として追加"));
    EXPECT_EQ(menu.actions().at(1)->text(), QStringLiteral(u"並列(&Or)条件として追加"));
    menu.hide();
    EXPECT_EQ(Captions().size(), 1u) << "nothing is added before a choice";
}

TEST_F(FrameConfigPop3Filter, AndAddsBelowOrBesideTheSelectedNode)
{
    // Start: Subject, and From with To below it. The steps put Date below Subject, Reply-To at the
    // top, Cc next to To and Bcc at the top. Reply-To was added with Subject selected and yet
    // comes after From: Or appends behind the last sibling, not directly after the selected node.
    m_frame.SetRules({Rule(2, u"注文"), Rule(0, u"a@example.jp", {Rule(1, u"shop")})});
    // a top-level node: And below it, Or beside it at the top
    Select(Tree().topLevelItem(0));
    Input(7, QStringLiteral("2024"));
    Action("ActionConditionInsertAnd").trigger();
    // Selected again so that the Or does not depend on what the And left selected.
    Select(Tree().topLevelItem(0));
    Input(3, QStringLiteral("r"));
    Action("ActionConditionInsertOr").trigger();
    // a child node: Or beside it under the same parent
    Select(Tree().topLevelItem(1)->child(0));
    Input(8, QStringLiteral("cc"));
    Action("ActionConditionInsertOr").trigger();
    // nothing selected: a new last top-level node
    Tree().clearSelection();
    // Without a selection there is no node to go below, so even And falls back to the top level.
    Input(9, QStringLiteral("bcc"));
    Action("ActionConditionInsertAnd").trigger();
    EXPECT_EQ(Captions(),
              (Lines{QStringLiteral(u"Subject: 注文"), QStringLiteral("  Date: 2024"),
                     QStringLiteral("From: a@example.jp"), QStringLiteral("  To: shop"), QStringLiteral("  Cc: cc"),
                     QStringLiteral("Reply-To: r"), QStringLiteral("Bcc: bcc")}));
}

TEST_F(FrameConfigPop3Filter, TypedHeaderNameBecomesANamedHeaderRule)
{
    // The colon belongs to the input row only: the rule stores "X-Shop-Id", the caption adds a
    // colon before the text, and Edit puts "X-Shop-Id:" back into the row.
    Input(QStringLiteral("X-Shop-Id:"), QStringLiteral("42"));
    Child<QRadioButton>("RadioButtonFindType1").setChecked(true);
    Action("ActionConditionInsert").trigger();
    EXPECT_EQ(Captions(), (Lines{QStringLiteral("X-Shop-Id: 42")}));
    EXPECT_EQ(m_frame.GetRules(),
              (Rules{TFilterRuleItem(TFilterRuleItem::kNamedHeader, u"X-Shop-Id", u"42", TFilterRuleItem::ftNotFound,
                                     false, false, false)}));
    // a typed name stays in the input row for the next condition
    EXPECT_EQ(Header().currentText(), QStringLiteral("X-Shop-Id:"));

    // Overwrites the row with other values first, so the checks after Edit cannot pass on what was
    // left from typing the rule.
    Input(0, QString());
    Child<QRadioButton>("RadioButtonFindType0").setChecked(true);
    Select(Tree().topLevelItem(0));
    Action("ActionConditionEdit").trigger();
    EXPECT_EQ(Header().currentIndex(), -1);
    EXPECT_EQ(Header().currentText(), QStringLiteral("X-Shop-Id:"));
    EXPECT_EQ(Text().currentText(), QStringLiteral("42"));
    EXPECT_TRUE(Child<QRadioButton>("RadioButtonFindType1").isChecked());
}

TEST_F(FrameConfigPop3Filter, EditLoadsTheRuleIntoTheInputRow)
{
    // The second rule carries find type 7, for which there is no button, to see that loading it
    // does not fall back to one of the two.
    m_frame.SetRules({TFilterRuleItem(5, u"", u"Shop", TFilterRuleItem::ftFound, true, true, false),
                      TFilterRuleItem(2, u"", u"x", 7, false, false, false)});
    Select(Tree().topLevelItem(0));
    // Emits the signal directly in place of a real double click, which must load the rule just as
    // the Edit action does.
    emit Tree().itemDoubleClicked(Tree().topLevelItem(0), 0);
    EXPECT_EQ(Header().currentIndex(), 5);
    EXPECT_EQ(Text().currentText(), QStringLiteral("Shop"));
    EXPECT_TRUE(Child<QRadioButton>("RadioButtonFindType0").isChecked());
    EXPECT_TRUE(Child<QCheckBox>("CheckBoxDiscriminateCase").isChecked());
    EXPECT_TRUE(Child<QCheckBox>("CheckBoxLineHead").isChecked());

    // a find type the buttons do not offer selects neither
    Select(Tree().topLevelItem(1));
    Action("ActionConditionEdit").trigger();
    EXPECT_FALSE(Child<QRadioButton>("RadioButtonFindType0").isChecked());
    EXPECT_FALSE(Child<QRadioButton>("RadioButtonFindType1").isChecked());
    // The first rule had switched this on, so loading a rule must also clear switches and not only
    // set them.
    EXPECT_FALSE(Child<QCheckBox>("CheckBoxDiscriminateCase").isChecked());
}

TEST_F(FrameConfigPop3Filter, ReplaceChangesOnlyTheSelectedNode)
{
    // Three levels deep, so a replace that rebuilt the node without its children, or kept only the
    // direct ones, would show.
    m_frame.SetRules({Rule(2, u"注文", {Rule(0, u"a", {Rule(1, u"b")})})});
    Select(Tree().topLevelItem(0));
    Input(2, QStringLiteral(u"キャンセル"));
    Action("ActionConditionUpdate").trigger();
    EXPECT_EQ(m_frame.GetRules(), (Rules{Rule(2, u"キャンセル", {Rule(0, u"a", {Rule(1, u"b")})})}));
    EXPECT_EQ(
        Captions(),
        (Lines{QStringLiteral(u"Subject: キャンセル"), QStringLiteral("  From: a"), QStringLiteral("    To: b")}));
    EXPECT_EQ(Text().currentText(), QString());
    EXPECT_TRUE(m_dialogs.Messages().empty());
}

TEST_F(FrameConfigPop3Filter, ReplaceWithoutTextWarnsAndChangesNothing)
{
    m_frame.SetRules({Rule(2, u"注文")});
    Select(Tree().topLevelItem(0));
    // A header without a text still leaves Update enabled, so the action itself has to refuse.
    Input(0, QString());
    Action("ActionConditionUpdate").trigger();
    ASSERT_EQ(m_dialogs.Messages().size(), 1u);
    EXPECT_EQ(m_dialogs.Messages()[0].text, QStringLiteral(u"条件が設定されてません。"));
    EXPECT_EQ(m_dialogs.Messages()[0].type, TMsgDlgType::mtWarning);
    EXPECT_EQ(m_frame.GetRules(), (Rules{Rule(2, u"注文")}));
    EXPECT_EQ(Header().currentIndex(), 0) << "the input row stays";
}

TEST_F(FrameConfigPop3Filter, DeleteAsksAndRemovesTheWholeBranch)
{
    m_frame.SetRules({Rule(2, u"注文", {Rule(0, u"a", {Rule(1, u"b")})}), Rule(3, u"r")});
    Select(Tree().topLevelItem(0));
    m_dialogs.AnswerMessage(TModalResult::mrNo);
    Action("ActionConditionDelete").trigger();
    // All four nodes are still there after No: Subject, From, To and Reply-To. The node also stays
    // selected, which the second trigger relies on.
    EXPECT_EQ(Captions().size(), 4u);
    ASSERT_EQ(m_dialogs.Messages().size(), 1u);
    EXPECT_EQ(m_dialogs.Messages()[0].text, QStringLiteral(u"選択中のアイテムを削除します。\nよろしいですか？"));
    EXPECT_EQ(m_dialogs.Messages()[0].type, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(m_dialogs.Messages()[0].buttons, unsigned(mbYes | mbNo));

    m_dialogs.AnswerMessage(TModalResult::mrYes);
    Action("ActionConditionDelete").trigger();
    // Yes takes the selected node with its child and grandchild, three nodes in all, and leaves
    // the other top-level rule.
    EXPECT_EQ(m_frame.GetRules(), (Rules{Rule(3, u"r")}));
}

TEST_F(FrameConfigPop3Filter, RulesComeBackAsTheyWereSet)
{
    // The set mixes a named header, a regular expression, each switch and both find types, over up
    // to three levels, so a field lost on the way into the tree or back breaks the comparison.
    TFilterRuleItem named(TFilterRuleItem::kNamedHeader, u"X-Mall", u"tirova", TFilterRuleItem::ftNotFound, true, true,
                          false);
    TFilterRuleItem regex(2, u"", u"^\\[Tirova\\] .*注文", TFilterRuleItem::ftFound, false, false, true);
    regex.GetItems() = {named, Rule(6, u"合計", {Rule(0, u"@example.jp")})};
    const Rules rules{regex, Rule(1, u"shop"), Rule(4, u"sender", {Rule(5, u"x")})};
    m_frame.SetRules(rules);
    EXPECT_EQ(m_frame.GetRules(), rules);
    // The count includes every level: four nodes in the first branch, one in the second and two in
    // the third.
    EXPECT_EQ(Captions().size(), 7u);
    EXPECT_TRUE(Tree().topLevelItem(0)->child(1)->isExpanded()) << "every node is expanded";
    // a second set replaces the tree
    m_frame.SetRules({Rule(1, u"y")});
    EXPECT_EQ(m_frame.GetRules(), (Rules{Rule(1, u"y")}));
}

TEST_F(FrameConfigPop3Filter, BrokenRegularExpressionIsNamed)
{
    TFilterRuleItem broken(2, u"", u"注文(", TFilterRuleItem::ftFound, false, false, true);
    // The first rule has the same open bracket but is not marked as a regular expression, so it
    // must be passed over. The check has to go down to the second child and leave just that node
    // selected, so the user sees which rule the message means.
    m_frame.SetRules({Rule(2, u"ok(", {Rule(0, u"a"), broken})});
    const QString message = m_frame.ValidateRules();
    EXPECT_TRUE(message.startsWith(QStringLiteral(u"正規表現に誤りがあります: "))) << message.toStdString();
    ASSERT_EQ(Tree().selectedItems().size(), 1);
    EXPECT_EQ(Tree().selectedItems()[0], Tree().topLevelItem(0)->child(1));

    m_frame.SetRules({Rule(2, u"ok("), TFilterRuleItem(2, u"", u"^注文$", 0, false, false, true)});
    EXPECT_EQ(m_frame.ValidateRules(), QString()) << "plain text is never a pattern";
}
} // namespace
