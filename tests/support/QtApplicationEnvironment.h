#pragma once

#include <QApplication>
#include <gtest/gtest.h>

#include <memory>

// One QApplication for every test of an executable that includes this header; without a display of
// its own choosing it draws offscreen, so that no test needs a desktop.
class TQtApplicationEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "tests";
        static char* argv[] = {name, nullptr};
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        m_application = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { m_application.reset(); }

private:
    std::unique_ptr<QApplication> m_application;
};

inline ::testing::Environment* const kQtApplicationEnvironment
    = ::testing::AddGlobalTestEnvironment(new TQtApplicationEnvironment);
