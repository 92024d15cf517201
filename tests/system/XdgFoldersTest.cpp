/*
 * Checks how the home and data folders are derived from HOME and XDG_DATA_HOME. A value that is
 * relative or empty counts as not set: the home then comes from the user's account entry, and the
 * data folder is .local/share below the home.
 */
#include "system/XdgFolders.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

namespace {
std::filesystem::path AccountHome()
{
    const passwd* user = ::getpwuid(::getuid());
    // An account without an entry or folder gives an empty path.
    return user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "";
}

TEST(XdgFolders, OnlyAbsoluteValuesCount)
{
    struct TCase
    {
        const char* name;
        const char* home;
        const char* dataHome;
        std::filesystem::path expectedHome;
        std::filesystem::path expectedData;
    };
    const TCase cases[] = {
        {"both_absolute", "/h", "/d", "/h", "/d"},
        {"data_relative", "/h", "d", "/h", "/h/.local/share"},
        {"data_empty", "/h", "", "/h", "/h/.local/share"},
        {"home_relative", "h", nullptr, AccountHome(), AccountHome() / ".local/share"},
        {"home_empty", "", nullptr, AccountHome(), AccountHome() / ".local/share"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TTestEnvironment environment;
        environment.Set("HOME", c.home);
        // Null stands for a variable that is not set, which differs from the empty value in
        // data_empty.
        if (c.dataHome != nullptr)
            environment.Set("XDG_DATA_HOME", c.dataHome);
        else
            environment.Unset("XDG_DATA_HOME");
        EXPECT_EQ(TXdgFolders::Home(), c.expectedHome);
        EXPECT_EQ(TXdgFolders::DataHome(), c.expectedData);
    }
}
} // namespace
