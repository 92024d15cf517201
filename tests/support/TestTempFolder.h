/*
 * Makes a uniquely named folder on construction and deletes its whole tree on destruction; copying
 * is barred because two owners would delete the same folder.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

// A new empty folder under the system's temporary folder for one test, removed with its content afterwards.
class TTestTempFolder
{
public:
    TTestTempFolder()
    {
        // mkdtemp replaces the six X in place, so it needs a writable string that holds the real
        // path afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "tovren-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot create a temporary folder");
        m_path = pattern;
    }
    ~TTestTempFolder()
    {
        std::error_code ignored;
        // A test may have taken the folder's write bit, without which its entries could not be
        // deleted.
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ignored);
        std::filesystem::remove_all(m_path, ignored);
    }
    TTestTempFolder(const TTestTempFolder&) = delete;
    TTestTempFolder& operator=(const TTestTempFolder&) = delete;

    const std::filesystem::path& Path() const noexcept { return m_path; }
    std::filesystem::path operator/(std::string_view name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};
