/*
 * Switches the process's current folder on construction and returns to the remembered one on
 * destruction, so relative paths resolve elsewhere for the object's scope.
 */
#pragma once

#include <filesystem>
#include <system_error>

// Runs the test in another current folder and comes back.
class TScopedCurrentFolder
{
public:
    explicit TScopedCurrentFolder(const std::filesystem::path& folder)
        : m_old(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~TScopedCurrentFolder()
    {
        // A failed return must not throw out of the destructor.
        std::error_code ignored;
        std::filesystem::current_path(m_old, ignored);
    }
    TScopedCurrentFolder(const TScopedCurrentFolder&) = delete;
    TScopedCurrentFolder& operator=(const TScopedCurrentFolder&) = delete;

private:
    std::filesystem::path m_old;
};
