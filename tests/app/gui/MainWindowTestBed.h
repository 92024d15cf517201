#pragma once

#include "app/Tappini.h"
#include "app/gui/Tformmain.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "support/FindChild.h"
#include "support/TestEnvironment.h"
#include "support/TestTempFolder.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QString>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The per-user settings are one object for the process, so the whole test program has one home and one
// set of XDG folders; each test starts from the default settings.
class TMainWindowEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        m_root = std::make_unique<TTestTempFolder>();
        for (const char* name : {"home", "config", "data"})
            std::filesystem::create_directory(m_root->Path() / name);
        m_environment.Set("HOME", (m_root->Path() / "home").string());
        m_environment.Set("XDG_CONFIG_HOME", (m_root->Path() / "config").string());
        m_environment.Set("XDG_DATA_HOME", (m_root->Path() / "data").string());
    }
    void TearDown() override { m_root.reset(); }

private:
    std::unique_ptr<TTestTempFolder> m_root;
    TTestEnvironment m_environment;
};

inline ::testing::Environment* const kMainWindowEnvironment
    = ::testing::AddGlobalTestEnvironment(new TMainWindowEnvironment);

// a path as the window's text fields take it
inline QString Q(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}

// One main window for a test, over a folder of the test's own files, with scripted dialogs.
class TMainWindowTest : public ::testing::Test
{
protected:
    TMainWindowTest() { ResetSettings(); }
    ~TMainWindowTest() override
    {
        if (m_form)
            m_form->hide();
    }

    // the settings back at their defaults, their file gone
    static void ResetSettings()
    {
        TAppIni& settings = TAppIni::GetInstance();
        std::error_code ignored;
        std::filesystem::remove(settings.GetIniFileName(), ignored);
        settings.LoadFromFile(settings.GetIniFileName());
    }

    // the window started with the arguments, its start-up step run
    TFormMain& Start(std::vector<std::u16string> arguments = {})
    {
        TFormMain::TOptions options;
        options.Arguments = std::move(arguments);
        m_form = std::make_unique<TFormMain>(m_dialogs, std::move(options));
        m_form->show();
        m_form->StartUp();
        return *m_form;
    }

    template <class T> T& Child(const char* name) { return ::Child<T>(*m_form, name); }

    // handles events until the condition holds; false after the time-out
    static bool Eventually(const std::function<bool()>& condition,
                           std::chrono::milliseconds timeOut = std::chrono::seconds(30))
    {
        const auto end = std::chrono::steady_clock::now() + timeOut;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }

    // the run started now, waited for to its end
    void WaitForRun()
    {
        ASSERT_TRUE(Eventually([this] { return !m_form->IsRunning(); }));
    }

    std::filesystem::path File(const std::string& name) const { return m_folder.Path() / name; }

public:
    static void Write(const std::filesystem::path& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string Read(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

protected:
    std::vector<QString> MessageTexts() const
    {
        std::vector<QString> texts;
        for (const auto& message : m_dialogs.Messages())
            texts.push_back(message.text);
        return texts;
    }

    TTestTempFolder m_folder;
    TScriptedDialogs m_dialogs;
    std::unique_ptr<TFormMain> m_form;
};
