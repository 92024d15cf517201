/*
 * Checks the layout of two pages of the main window with text far longer than their fields. The
 * fixture starts the window, fills the path fields and keeps the size it opened with; the tests
 * then show a page at a given size and compare widget positions once the pending events have been
 * handled.
 */
#include "MainWindowTestBed.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>

namespace {
// The pages that scroll, at the window's design size and at its smallest, over long paths.
class PageLayout : public TMainWindowTest
{
protected:
    void SetUp() override
    {
        Start();
        // 5 + 160 + 6 makes 171 characters, so a page that grew with its text would have to scroll
        // sideways.
        const QString longPath = QStringLiteral("/srv/") + QString(160, u'長') + QStringLiteral("/mails");
        Child<QComboBox>("ComboBoxDirectory").addItem(longPath);
        Child<QComboBox>("ComboBoxDirectory").setCurrentText(longPath);
        for (const char* name : {"EditOrderPath", "EditItemPath", "EditCancelPath"})
            Child<QLineEdit>(name).setText(longPath + QStringLiteral(".csv"));
        m_designSize = m_form->size();
    }

    // the page shown and laid out at the size
    QScrollArea& Show(int page, QSize size)
    {
        auto& pages = Child<QTabWidget>("PageControlMain");
        pages.setCurrentIndex(page);
        m_form->resize(size);
        // The new page and size are laid out through events, so positions read before this could
        // be the old ones.
        QCoreApplication::processEvents();
        return *qobject_cast<QScrollArea*>(pages.currentWidget());
    }

    QSize m_designSize;
};

TEST_F(PageLayout, NoPageScrollsSidewaysAndTheBrowseButtonsStayInSight)
{
    const struct
    {
        const char* name;
        int page;
        const char* browse;
    } cases[] = {{"load condition", 0, "BtnSelectDirectory"}, {"save csv", 1, "EditCancelPath"}};
    for (const QSize size : {m_designSize, m_form->minimumSizeHint()}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(size.width()) + "x"
                         + std::to_string(size.height()));
            QScrollArea& page = Show(c.page, size);
            EXPECT_FALSE(page.horizontalScrollBar()->isVisible());
            const QWidget& browse = Child<QWidget>(c.browse);
            // The point at x = width() lies just past the last pixel, so being equal to the
            // viewport's width still means wholly in sight.
            EXPECT_LE(browse.mapTo(page.viewport(), QPoint(browse.width(), 0)).x(), page.viewport()->width());
        }
    }
}

TEST_F(PageLayout, TheCsvPageFitsTheDesignSizeWithItsFieldsInLine)
{
    QScrollArea& page = Show(1, m_designSize);
    EXPECT_FALSE(page.verticalScrollBar()->isVisible());
    for (const char* kind : {"Path", "Encoding", "IsNew"}) {
        SCOPED_TRACE(kind);
        const auto place = [&](const char* prefix) {
            // "Path" with "Order" gives EditOrderPath, and "Encoding" gives ComboBoxOrderEncoding.
            // The std::string makes == compare the text and not the pointers.
            const std::string name = std::string(kind == std::string("Path") ? "Edit" : "ComboBox") + prefix + kind;
            const QWidget& field = Child<QWidget>(name.c_str());
            return QRect(field.mapTo(page.widget(), QPoint(0, 0)), field.size());
        };
        const QRect order = place("Order");
        for (const char* prefix : {"Item", "Cancel"}) {
            EXPECT_EQ(place(prefix).left(), order.left()) << prefix;
            EXPECT_EQ(place(prefix).width(), order.width()) << prefix;
        }
    }
}
} // namespace
