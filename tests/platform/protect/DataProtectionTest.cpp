/*
 * Seals short texts with a key kept in a file and checks when they open again. Protect makes the
 * key file if there is none, while Unprotect never does and answers nullopt for whatever it cannot
 * open, so only sealing can raise an error.
 */
#include "platform/protect/DataProtection.h"

#include "base/Exception.h"
#include "support/TestTempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {
TEST(DataProtection, SealedBytesOpenWithTheSameKeyOnly)
{
    TTestTempFolder folder;
    // The settings folder does not exist yet; the first Protect has to make it along with the key.
    const TDataProtection mine(folder / "settings" / "protect.key");
    const std::string plain = "パスワード with blanks ";
    const std::string sealed = mine.Protect(plain);
    EXPECT_EQ(sealed.find("with blanks"), std::string::npos);
    EXPECT_NE(mine.Protect(plain), sealed) << "a new nonce every time";
    EXPECT_EQ(mine.Unprotect(sealed), plain);
    EXPECT_EQ(mine.Unprotect(mine.Protect("")), "");

    EXPECT_EQ(fs::file_size(mine.KeyFile()), 32u);
    EXPECT_EQ(fs::status(mine.KeyFile()).permissions(), fs::perms::owner_read | fs::perms::owner_write);

    const TDataProtection theirs(folder / "other" / "protect.key");
    // Sealing something first gives this object a key. Without one, the nullopt below would only
    // show that a key was missing, not that it was the wrong one.
    theirs.Protect("their own");
    EXPECT_EQ(theirs.Unprotect(sealed), std::nullopt) << "another user's or machine's key";
}

TEST(DataProtection, ChangedBytesDoNotOpen)
{
    TTestTempFolder folder;
    const TDataProtection protection(folder / "protect.key");
    const std::string sealed = protection.Protect("secret");
    // One bit is flipped in each byte in turn, so no part of the sealed text may go unchecked.
    for (std::size_t i = 0; i < sealed.size(); ++i) {
        std::string changed = sealed;
        changed[i] = static_cast<char>(changed[i] ^ 0x01);
        EXPECT_EQ(protection.Unprotect(changed), std::nullopt) << "byte " << i;
    }
    EXPECT_EQ(protection.Unprotect(sealed.substr(0, sealed.size() - 1)), std::nullopt);
    EXPECT_EQ(protection.Unprotect(""), std::nullopt);
    EXPECT_EQ(protection.Unprotect("plain text"), std::nullopt);
}

TEST(DataProtection, NoKeyIsMadeForReading)
{
    TTestTempFolder folder;
    const TDataProtection protection(folder / "protect.key");
    EXPECT_EQ(protection.Unprotect(std::string(40, 'x')), std::nullopt);
    EXPECT_FALSE(fs::exists(protection.KeyFile()));
}

TEST(DataProtection, DamagedKeyIsKeptAndRefused)
{
    TTestTempFolder folder;
    // Five bytes instead of the 32 of a proper key. Replacing the file would make everything
    // sealed with the lost key unreadable for good.
    std::ofstream(folder / "protect.key") << "short";
    const TDataProtection protection(folder / "protect.key");
    EXPECT_THROW(protection.Protect("secret"), Exception);
    EXPECT_EQ(fs::file_size(folder / "protect.key"), 5u) << "a key that cannot be read is not replaced";
}
} // namespace
