/*
 * Checks that closing the protocol log window merely hides it, so that lines added before and
 * after the close are all there when it is shown again.
 */
#include "receive/gui/Tformpop3eventlog.h"

#include "support/FindChild.h"
#include "support/QtApplicationEnvironment.h"
#include "tests/receive/gui/ReceiveGuiTestSupport.h"

#include <QCoreApplication>
#include <QPointer>

namespace {
TEST(FormPop3EventLog, ClosingOnlyHidesItAndKeepsTheLines)
{
    QWidget owner;
    auto* log = new TFormPop3EventLog(&owner);
    const QPointer<QWidget> alive(log);
    EXPECT_EQ(log->windowTitle(), QStringLiteral(u"プロトコルログ"));
    log->AddLine(QStringLiteral("USER shop"));
    log->show();
    EXPECT_TRUE(log->close());
    // Carries out any deletion that close may have posted. Without an event loop it would stay
    // pending, and the check below would pass for a window about to go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(alive.isNull()) << "the window lives until its owner goes";
    EXPECT_FALSE(log->isVisible());
    log->AddLine(QStringLiteral("PASS ********"));
    log->show();
    EXPECT_EQ(MemoLines(*log, "MemoLog"), (QStringList{QStringLiteral("USER shop"), QStringLiteral("PASS ********")}));
}
} // namespace
