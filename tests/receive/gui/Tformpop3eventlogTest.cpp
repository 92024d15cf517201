#include "receive/Tformpop3eventlog.h"

#include "support/FindChild.h"
#include "support/QtApplicationEnvironment.h"
#include "tests/receive/gui/ReceiveGuiTestSupport.h"

namespace {
TEST(FormPop3EventLog, ClosingOnlyHidesItAndKeepsTheLines)
{
    QWidget owner;
    auto* log = new TFormPop3EventLog(&owner);
    EXPECT_EQ(log->windowTitle(), QStringLiteral(u"プロトコルログ"));
    log->AddLine(QStringLiteral("USER shop"));
    log->show();
    EXPECT_TRUE(log->close());
    EXPECT_FALSE(log->isVisible());
    log->AddLine(QStringLiteral("PASS ********"));
    log->show();
    EXPECT_EQ(MemoLines(*log, "MemoLog"), (QStringList{QStringLiteral("USER shop"), QStringLiteral("PASS ********")}));
    EXPECT_EQ(owner.findChild<TFormPop3EventLog*>(), log) << "the window lives until its owner goes";
}
} // namespace
