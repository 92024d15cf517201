/*
 * Checks how THint splits a hint into a short and a long part, and how it puts them on Qt widgets
 * and actions.
 */
#include "platform/dialogs/Hint.h"

#include "support/QtApplicationEnvironment.h"

#include <QAction>
#include <QPushButton>

namespace {
// Only the first bar separates, so later ones belong to the long part. Without a bar the whole
// text serves as both.
TEST(Hint, SplitsAtTheFirstBar)
{
    struct TCase
    {
        const char* name;
        const char16_t* hint;
        const char16_t* shortHint;
        const char16_t* longHint;
    };
    const TCase cases[] = {
        {"both", u"閉じる|ソフトウェアを終了します。", u"閉じる", u"ソフトウェアを終了します。"},
        {"no_bar", u"登録します。", u"登録します。", u"登録します。"},
        {"two_bars", u"a|b|c", u"a", u"b|c"},
        {"empty_short", u"|long", u"", u"long"},
        {"empty", u"", u"", u""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(THint::ShortHint(QString::fromUtf16(c.hint)), QString::fromUtf16(c.shortHint));
        EXPECT_EQ(THint::LongHint(QString::fromUtf16(c.hint)), QString::fromUtf16(c.longHint));
    }
}

// The short part becomes the tool tip and the long part the status tip, for a widget as for an
// action.
TEST(Hint, AppliesToWidgetsAndActions)
{
    QPushButton button;
    THint::Apply(button, QStringLiteral("short|long"));
    EXPECT_EQ(button.toolTip(), QStringLiteral("short"));
    EXPECT_EQ(button.statusTip(), QStringLiteral("long"));

    QAction action;
    THint::Apply(action, QStringLiteral("s|l"));
    EXPECT_EQ(action.toolTip(), QStringLiteral("s"));
    EXPECT_EQ(action.statusTip(), QStringLiteral("l"));
}
} // namespace
