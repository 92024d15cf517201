/*
 * Checks that the main window reopens where it was, by running several program starts within one
 * test over the single TAppIni instance. A start builds a form, runs its start-up step and waits
 * until it shows; SaveWindowPosition then plays the part of the program's end and must come while
 * that form still lives. The next start reads what the last one saved.
 */
#include "MainWindowTestBed.h"

#include "app/Tappini.h"
#include "app/Tconfigbase.h"

#include <QCoreApplication>
#include <QRect>

namespace {
// The main window's place kept by the per-user settings at its end and given back at the next start.
class WindowPlacement : public TMainWindowTest
{
protected:
    // a start of the program: a new window that places and shows itself at its start-up step
    std::unique_ptr<TFormMain> StartWith(TConfigBase& settings)
    {
        // The form is not handed any settings, so this makes sure that the ones the test changes
        // are the program's own instance.
        EXPECT_EQ(&settings, &TAppIni::GetInstance());
        auto form = std::make_unique<TFormMain>(m_dialogs, TFormMain::TOptions{});
        form->StartUp();
        EXPECT_TRUE(Eventually([&form] { return form->isVisible(); }));
        return form;
    }
    static bool IsMaximized(const TFormMain& form) { return form.GetWindowState() == wsMaximized; }
};

TEST_F(WindowPlacement, AWindowClosedInItsPlaceOpensThere)
{
    TConfigBase& settings = TAppIni::GetInstance();
    settings.SetWindowPositionRestore(true);
    QRect placed;
    {
        const std::unique_ptr<TFormMain> form = StartWith(settings);
        // The size is changed too, so a window that opens at its usual size cannot pass for one
        // restored.
        placed = QRect(QPoint(30, 40), form->size() + QSize(20, 10));
        form->setGeometry(placed);
        // Geometry changes may arrive late, so the save has to wait for them or it would store the
        // old place.
        ASSERT_TRUE(Eventually([&] { return form->geometry() == placed; }));
        settings.SaveWindowPosition(*form);
    }
    const std::unique_ptr<TFormMain> form = StartWith(settings);
    EXPECT_EQ(form->geometry(), placed);
}

TEST_F(WindowPlacement, AWindowClosedMaximisedKeepsItsNormalPlaceStartAfterStart)
{
    TConfigBase& settings = TAppIni::GetInstance();
    settings.SetWindowPositionRestore(true);
    QRect placed;
    {
        const std::unique_ptr<TFormMain> form = StartWith(settings);
        placed = QRect(QPoint(30, 40), form->size());
        form->setGeometry(placed);
        ASSERT_TRUE(Eventually([&] { return form->geometry() == placed; }));
        form->SetWindowState(wsMaximized);
        ASSERT_TRUE(Eventually([&] { return IsMaximized(*form); }));
        settings.SaveWindowPosition(*form);
    }
    // Each start saves again what it restored, so an error that stores the maximised area as the
    // normal place would show by the second start.
    for (int start = 1; start <= 3; ++start) {
        SCOPED_TRACE(start);
        const std::unique_ptr<TFormMain> form = StartWith(settings);
        EXPECT_TRUE(IsMaximized(*form));
        EXPECT_EQ(form->normalGeometry(), placed);
        settings.SaveWindowPosition(*form);
        EXPECT_EQ(settings.GetWindowState(), wsMaximized);
    }
    const std::unique_ptr<TFormMain> form = StartWith(settings);
    // Leaving the maximised state must land on the place set before the first save, four starts
    // earlier.
    form->SetWindowState(wsNormal);
    ASSERT_TRUE(Eventually([&] { return !IsMaximized(*form); }));
    EXPECT_EQ(form->geometry(), placed);
}
} // namespace
