/*
 * Checks the lookup of class keys across both roots, the test for plain extensions, the read-only
 * switch of the store in memory, and the choice of an image file for a program. Lookups take a
 * class name without its prefix: the current user's classes lie below \Software\Classes\, those of
 * all users directly at the root. The icon test works on real files, because the result depends on
 * which of them exist.
 */
#include "platform/registry/RegistryClasses.h"

#include "platform/registry/DesktopIcon.h"
#include "platform/registry/ERegistryException.h"
#include "platform/registry/MemoryRegistryStore.h"
#include "platform/registry/WholeFile.h"
#include "support/TestTempFolder.h"

#include <gtest/gtest.h>

namespace {
TEST(RegistryClasses, CurrentUsersKeyTakesThePlaceOfTheMachines)
{
    TMemoryRegistryStore store;
    store.WriteString(TRegistryRoot::rrAllUsers, u".TovrenR", u"", u"MachineFile");
    EXPECT_EQ(TRegistryClasses::ReadDefault(store, u".TovrenR"), u"MachineFile");

    store.WriteString(TRegistryRoot::rrCurrentUser, u"Software\\Classes\\.TovrenR", u"", u"UserFile");
    // Both roots now hold the key and the user's value wins; the lower-case spelling finds it as
    // well.
    EXPECT_EQ(TRegistryClasses::ReadDefault(store, u".tovrenr"), u"UserFile");
    EXPECT_TRUE(TRegistryClasses::KeyExists(store, u".TovrenR"));
    EXPECT_FALSE(TRegistryClasses::ReadDefault(store, u".other"));
    EXPECT_EQ(TRegistryClasses::Prefix(TRegistryRoot::rrCurrentUser), u"\\Software\\Classes\\");
    EXPECT_EQ(TRegistryClasses::Prefix(TRegistryRoot::rrAllUsers), u"");
}

TEST(RegistryClasses, PlainExtensions)
{
    for (const std::u16string_view ext : {u".TovrenR", u".a", u".tar-gz", u".x_1"})
        EXPECT_TRUE(TRegistryClasses::IsPlainExtension(ext)) << std::string(ext.begin(), ext.end());
    for (const std::u16string_view ext :
         {u"", u".", u"TovrenR", u"..x", u".a/b", u".a b", u".a\\b", u".a;b", u".a\nb", u".\uFF41", u".é"})
        EXPECT_FALSE(TRegistryClasses::IsPlainExtension(ext)) << std::string(ext.begin(), ext.end());
}

TEST(MemoryRegistryStore, ReadOnlyRootRefusesChangesButNotReads)
{
    TMemoryRegistryStore store;
    store.WriteString(TRegistryRoot::rrAllUsers, u"a", u"", u"1");
    store.SetReadOnly(TRegistryRoot::rrAllUsers, true);
    EXPECT_THROW(store.WriteString(TRegistryRoot::rrAllUsers, u"b", u"", u"2"), ERegistryException);
    EXPECT_THROW(store.DeleteKey(TRegistryRoot::rrAllUsers, u"a"), ERegistryException);
    // Nothing would change here, so the read-only root answers false instead of throwing.
    EXPECT_FALSE(store.DeleteKey(TRegistryRoot::rrAllUsers, u"missing"));
    EXPECT_EQ(store.ReadString(TRegistryRoot::rrAllUsers, u"a", u""), u"1");
    // The switch applies to one root; the other still takes writes.
    EXPECT_NO_THROW(store.WriteString(TRegistryRoot::rrCurrentUser, u"b", u"", u"2"));
}

TEST(DesktopIcon, ImageFiles)
{
    const TTestTempFolder folder;
    TWholeFile::Write(folder / "tovren", "");
    TWholeFile::Write(folder / "tovren.svg", "");
    TWholeFile::Write(folder / "other.exe", "");
    TWholeFile::Write(folder / "picture.PNG", "");

    // The program exists but is no image, so the .svg of the same name beside it is chosen.
    EXPECT_EQ(TDesktopIcon::ImageFile(folder / "tovren"), folder / "tovren.svg");
    // There is no tovren.exe in the folder: the extension is replaced, giving tovren.svg again.
    EXPECT_EQ(TDesktopIcon::ImageFile(folder / "tovren.exe"), folder / "tovren.svg");
    EXPECT_EQ(TDesktopIcon::ImageFile(folder / "picture.PNG"), folder / "picture.PNG");
    // This file exists but has no image beside it, and an empty path reports that.
    EXPECT_EQ(TDesktopIcon::ImageFile(folder / "other.exe"), std::filesystem::path());
    EXPECT_EQ(TDesktopIcon::ImageFile(folder / "missing.png"), std::filesystem::path());
    EXPECT_EQ(TDesktopIcon::ImageFile(""), std::filesystem::path());
}
} // namespace
