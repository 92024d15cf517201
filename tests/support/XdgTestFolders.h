/*
 * Builds a private folder tree and points the environment variables at it, so that code asking for
 * the home, temporary, config or data folder lands inside the tree. The static helpers write and
 * read whole files as plain bytes.
 */
#pragma once

#include "support/TestEnvironment.h"
#include "support/TestTempFolder.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

// A home, temporary, config and data folder of its own for one test, with HOME, TMPDIR, XDG_CONFIG_HOME
// and XDG_DATA_HOME pointing at them.
class TXdgTestFolders
{
public:
    TXdgTestFolders()
    {
        for (const char* name : {"home", "tmp", "config", "data", "work"})
            std::filesystem::create_directory(m_root / name);
        m_environment.Set("HOME", Home().string());
        m_environment.Set("TMPDIR", Temp().string());
        m_environment.Set("XDG_CONFIG_HOME", Config().string());
        m_environment.Set("XDG_DATA_HOME", Data().string());
    }

    std::filesystem::path Home() const { return m_root / "home"; }
    std::filesystem::path Temp() const { return m_root / "tmp"; }
    std::filesystem::path Config() const { return m_root / "config"; }
    std::filesystem::path Data() const { return m_root / "data"; }
    // a folder for the test's own files
    std::filesystem::path Work() const { return m_root / "work"; }
    // Not made by the constructor, so it is missing until something creates it.
    std::filesystem::path Trash() const { return Data() / "Trash"; }
    TTestEnvironment& Environment() { return m_environment; }

    static void Write(const std::filesystem::path& path, std::string_view bytes)
    {
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    static std::string Read(const std::filesystem::path& path)
    {
        // A missing file reads as an empty string, just like an empty file.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    // Declared before m_environment so that it is created while TMPDIR still has its outer value,
    // and is removed only after m_environment has gone.
    TTestTempFolder m_root;
    TTestEnvironment m_environment;
};
