/*
 * Checks that the application setup brings Qt's own widgets to speak Japanese and sets the
 * application name without a separate display name. The fixture installs the translator before a
 * test builds its widgets, because they take their texts when they are made. Translators, names
 * and the default locale belong to the whole process, so what a test changes is put back at its
 * end.
 */
#include "common/gui/ApplicationSetup.h"

#include "support/QtApplicationEnvironment.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QToolButton>
#include <QTranslator>

#include <memory>

namespace {
// Qt's Japanese texts for one test, whatever the locale the tests run in (C.UTF-8)
class JapaneseQtTexts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_translator = TApplicationSetup::InstallJapaneseQtTexts(*QCoreApplication::instance());
        // A fatal failure here skips the test body, so a missing package is reported once instead
        // of as many wrong texts.
        ASSERT_NE(m_translator, nullptr) << "Qt's Japanese translations (qt6-translations-l10n) are missing";
    }
    void TearDown() override
    {
        QCoreApplication::removeTranslator(m_translator);
        delete m_translator;
        QLocale::setDefault(m_locale);
    }

private:
    // Takes the default locale when the fixture is constructed, which is before SetUp changes
    // anything; TearDown relies on that order.
    QLocale m_locale;
    QTranslator* m_translator = nullptr;
};

TEST_F(JapaneseQtTexts, StandardButtonsSpeakJapanese)
{
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Open
                         | QDialogButtonBox::Yes);
    const struct
    {
        QDialogButtonBox::StandardButton button;
        QString text;
    } cases[] = {
        {QDialogButtonBox::Cancel, QStringLiteral(u"キャンセル")},
        {QDialogButtonBox::Open, QStringLiteral(u"開く")},
        {QDialogButtonBox::Yes, QStringLiteral(u"はい(&Y)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(box.button(c.button)->text(), c.text);
    }
}

TEST_F(JapaneseQtTexts, FileChooserSpeaksJapanese)
{
    QFileDialog dialog;
    // Qt's own dialog has to be used, as a native one would not offer the child widgets that are
    // looked up by object name below.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"))->text(), QStringLiteral(u"アドレス:"));
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("fileNameLabel"))->text(), QStringLiteral(u"ファイル名(&N):"));
    const auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral(u"キャンセル"));
    EXPECT_EQ(buttons->button(QDialogButtonBox::Open)->text(), QStringLiteral(u"開く(&O)"));
}

TEST_F(JapaneseQtTexts, CalendarNamesJapaneseMonths)
{
    QCalendarWidget calendar;
    calendar.setCurrentPage(2024, 12);
    const auto* month = calendar.findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(month->text(), QStringLiteral(u"12月"));
}
} // namespace

// With no display name set, Qt returns the application name in its place, so the two being equal
// is what the unset state looks like.
TEST(ApplicationSetup, SetsNoDisplayNameThatQtWouldAppendToEveryTitle)
{
    const QString before = QCoreApplication::applicationName();
    TApplicationSetup::SetUp(*QCoreApplication::instance(), QStringLiteral("tovren"));
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("tovren"));
    // Qt puts the display name after every title ("確認 — TovrenTirova版") when one is set
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("tovren"));
    QCoreApplication::setApplicationName(before);
    // Deleting in the loop is possible because findChildren returned a separate list; the children
    // themselves shrink with each pass.
    for (QTranslator* translator : QCoreApplication::instance()->findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
    QLocale::setDefault(QLocale::system());
}
