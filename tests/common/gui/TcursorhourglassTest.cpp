/*
 * Checks that an hourglass cursor shows for as long as its handle is held, and that nested handles
 * give back the cursor shown before.
 */
#include "common/gui/Tcursorhourglass.h"

#include "support/QtApplicationEnvironment.h"

#include <QCursor>
#include <QGuiApplication>

namespace {
Qt::CursorShape Shown()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor == nullptr ? Qt::ArrowCursor : cursor->shape();
}

TEST(CursorHourGlass, ShowsWhileHeldAndPutsThePreviousBack)
{
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        const auto wait = TUtility::CreateCursorHourGlass();
        EXPECT_EQ(Shown(), Qt::WaitCursor);
        {
            auto busy = TUtility::CreateCursorHourGlass(Qt::BusyCursor);
            // The copy shares the hold: resetting the first handle must not restore the cursor
            // until the copy goes too.
            const auto copy = busy;
            busy.reset();
            EXPECT_EQ(Shown(), Qt::BusyCursor);
        }
        EXPECT_EQ(Shown(), Qt::WaitCursor);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
} // namespace
