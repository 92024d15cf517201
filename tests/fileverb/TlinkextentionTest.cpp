/*
 * Checks how a file extension is tied to a program in the registry, and how that tie is read back
 * and removed. The extension's key names a ProgID, and the keys under that ProgID hold the
 * description, open command and icon, so the readers go through the ProgID first. A memory store
 * stands in for the registry and records keys and change notifications. The shared tests run for
 * both engine forms, followed by tests for the Vista form alone and for the free functions that
 * choose a form.
 */
#include "fileverb/Tlinkextention.h"

#include "fileverb/Tlinkextentionwinvista.h"
#include "fileverb/Tlinkextentionwinxp.h"
#include "platform/registry/ERegistryException.h"
#include "platform/registry/FileRegistryStore.h"
#include "platform/registry/MemoryRegistryStore.h"
#include "platform/registry/WholeFile.h"
#include "support/TestTempFolder.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
using Keys = std::vector<std::u16string>;
constexpr TRegistryRoot kUser = TRegistryRoot::rrCurrentUser;
constexpr TRegistryRoot kMachine = TRegistryRoot::rrAllUsers;
const std::u16string kCommand = u"\"/opt/tovren/tovren\" \"%1\"";

// Holds a factory and not a finished engine, because an engine works on a store and each test has
// a store of its own.
struct TEngineForm
{
    const char* name;
    std::function<std::unique_ptr<TLinkExtentionBase>(IRegistryStore&)> create;
};

const TEngineForm kForms[] = {
    {"WinXp", [](IRegistryStore& store) { return std::make_unique<TLinkExtentionWinXp>(store); }},
    {"WinVista", [](IRegistryStore& store) { return std::make_unique<TLinkExtentionWinVista>(store); }},
};

class LinkExtention : public ::testing::TestWithParam<TEngineForm>
{
protected:
    TMemoryRegistryStore m_store;
    // Must stay declared after m_store: members are built in order, and the engine is created from
    // the store.
    std::unique_ptr<TLinkExtentionBase> m_engine = GetParam().create(m_store);

    std::u16string Default(TRegistryRoot root, std::u16string_view key) const
    {
        return m_store.ReadString(root, key, u"").value_or(u"<missing>");
    }
};

// The ProgID is the extension without its dot plus "File". The levels Shell and Shell\open are not
// listed as keys of their own, and the list is compared in order, which is not alphabetical. One
// notification covers the whole Link, not one for each key.
TEST_P(LinkExtention, CurrentUserWritesTheFourKeysUnderSoftwareClasses)
{
    m_engine->Link(u".TovrenR", kCommand, u"/opt/tovren/tovren", 3, u"TovrenR プロジェクト", false);

    EXPECT_EQ(m_store.KeyNames(kUser),
              (Keys{u"Software\\Classes\\.TovrenR", u"Software\\Classes\\TovrenRFile",
                    u"Software\\Classes\\TovrenRFile\\Shell\\open\\command",
                    u"Software\\Classes\\TovrenRFile\\DefaultIcon"}));
    EXPECT_EQ(Default(kUser, u"Software\\Classes\\.TovrenR"), u"TovrenRFile");
    EXPECT_EQ(Default(kUser, u"Software\\Classes\\TovrenRFile"), u"TovrenR プロジェクト");
    EXPECT_EQ(Default(kUser, u"Software\\Classes\\TovrenRFile\\Shell\\open\\command"), kCommand);
    EXPECT_EQ(Default(kUser, u"Software\\Classes\\TovrenRFile\\DefaultIcon"), u"/opt/tovren/tovren,3");
    EXPECT_TRUE(m_store.KeyNames(kMachine).empty());
    ASSERT_EQ(m_store.Notifications().size(), 1u);
    EXPECT_EQ(m_store.Notifications()[0].root, kUser);
    EXPECT_EQ(m_store.Notifications()[0].ext, u".TovrenR");
}

TEST_P(LinkExtention, AllUsersWritesAtTheTopOfTheMachineRoot)
{
    m_engine->Link(u".TovrenR", kCommand, u"", 0, u"", true);

    // an empty description names the type after the extension; no icon file, no icon key
    EXPECT_EQ(m_store.KeyNames(kMachine), (Keys{u".TovrenR", u"TovrenRFile", u"TovrenRFile\\Shell\\open\\command"}));
    EXPECT_EQ(Default(kMachine, u"TovrenRFile"), u"TovrenRファイル");
    EXPECT_TRUE(m_store.KeyNames(kUser).empty());
}

// Linking again replaces the command but not the icon, since an empty icon file means leave it
// alone, not remove it. A caller cannot clear an old icon this way.
TEST_P(LinkExtention, EmptyIconFileLeavesAnIconThatIsThere)
{
    m_engine->Link(u".TovrenR", kCommand, u"/icons/old.png", 1, u"", false);
    m_engine->Link(u".TovrenR", u"other", u"", 0, u"", false);
    EXPECT_EQ(Default(kUser, u"Software\\Classes\\TovrenRFile\\DefaultIcon"), u"/icons/old.png,1");
    EXPECT_EQ(Default(kUser, u"Software\\Classes\\TovrenRFile\\Shell\\open\\command"), u"other");
}

// The extension is found without regard to case, although it was linked as .TovrenR. The foreign
// key was written straight to the store and sends no notification, so the two come from Link and
// Unlink.
TEST_P(LinkExtention, UnlinkRemovesWhatLinkWrote)
{
    m_store.WriteString(kUser, u"Software\\Classes\\.other", u"", u"OtherFile");
    m_engine->Link(u".TovrenR", kCommand, u"/opt/tovren/tovren", 0, u"", false);
    m_engine->Unlink(u".tovrenr", false);
    EXPECT_EQ(m_store.KeyNames(kUser), Keys{u"Software\\Classes\\.other"});
    EXPECT_EQ(m_store.Notifications().size(), 2u);
}

// The extension points to txtfile, not to the TovrenRFile that Link would have written. Only the
// extension's key may go then; removing the ProgID as well would break the other program's own
// file type.
TEST_P(LinkExtention, UnlinkNeverRemovesAnotherProgramsProgID)
{
    m_store.WriteString(kUser, u"Software\\Classes\\.TovrenR", u"", u"txtfile");
    m_store.WriteString(kUser, u"Software\\Classes\\txtfile\\Shell\\open\\command", u"", u"editor \"%1\"");
    m_engine->Unlink(u".TovrenR", false);
    EXPECT_EQ(m_store.KeyNames(kUser), Keys{u"Software\\Classes\\txtfile\\Shell\\open\\command"});
}

// Removing what is not there is no error, and the notification still goes out for the root that
// was asked for.
TEST_P(LinkExtention, UnlinkOfAnUnregisteredExtensionSucceedsAndNotifies)
{
    m_engine->Unlink(u".TovrenR", true);
    ASSERT_EQ(m_store.Notifications().size(), 1u);
    EXPECT_EQ(m_store.Notifications()[0].root, kMachine);
    EXPECT_TRUE(m_store.KeyNames(kUser).empty());
    EXPECT_TRUE(m_store.KeyNames(kMachine).empty());
}

// Extensions become part of key names, so a separator, blank, quote or non-ASCII letter is
// refused, as are a missing dot and a dot alone. The check comes before the first write: no key
// and no notification may be left behind.
TEST_P(LinkExtention, IllegalExtensionsAreRefused)
{
    for (const std::u16string_view ext : {u"", u"TovrenR", u".", u".a/b", u"./../x", u".a b", u".a\"b", u".ｔｘｔ"}) {
        SCOPED_TRACE(std::string(ext.begin(), ext.end()));
        try {
            m_engine->Link(ext, kCommand, u"", 0, u"", false);
            // Does not end the test, so the remaining extensions are still tried.
            ADD_FAILURE() << "Link took it";
        } catch (const TLinkExtentionBase::IllegalExtException& e) {
            EXPECT_EQ(e.Message(), u"拡張子に間違いがあります。");
        }
        EXPECT_THROW(m_engine->Unlink(ext, false), TLinkExtentionBase::IllegalExtException);
    }
    EXPECT_TRUE(m_store.KeyNames(kUser).empty());
    EXPECT_TRUE(m_store.Notifications().empty());
}

TEST_P(LinkExtention, MachineRootWithoutRightsGivesTheLinkError)
{
    // Written before the root is locked, so that Unlink finds a key it then cannot remove.
    m_store.WriteString(kMachine, u".TovrenR", u"", u"TovrenRFile");
    m_store.SetReadOnly(kMachine, true);
    try {
        m_engine->Link(u".TovrenR", kCommand, u"", 0, u"", true);
        ADD_FAILURE() << "no exception";
    } catch (const TLinkExtentionWinXp::LinkException& e) {
        EXPECT_EQ(e.Message(), u"レジストリを変更できませんでした。");
    }
    // a key that stays is a failure, not a success
    EXPECT_THROW(m_engine->Unlink(u".TovrenR", true), TLinkExtentionWinXp::LinkException);
    // Neither failed call may announce a change, as nothing was changed.
    EXPECT_TRUE(m_store.Notifications().empty());
}

// The machine entry is linked and read first, to show that it is used while the user has none.
// After the second Link the texts, icon and program path come from the user's keys, although the
// machine's are still there.
TEST_P(LinkExtention, ReadersSeeTheCurrentUserOverTheMachine)
{
    m_engine->Link(u".TovrenR", u"machine \"%1\"", u"/m.png", 1, u"machine", true);
    EXPECT_EQ(m_engine->GetCommand(u".TovrenR"), u"machine \"%1\"");
    m_engine->Link(u".TovrenR", kCommand, u"/u.png", 2, u"user", false);
    EXPECT_EQ(m_engine->GetProgID(u".tovrenr"), u"TovrenRFile");
    EXPECT_EQ(m_engine->GetCommand(u".TovrenR"), kCommand);
    EXPECT_EQ(m_engine->GetFileType(u".TovrenR"), u"user");
    EXPECT_EQ(m_engine->GetIconInfo(u".TovrenR"), (TLinkExtention::TIconInfo{u"/u.png", 2}));
    EXPECT_EQ(m_engine->GetProgramPath(u".TovrenR"), u"/opt/tovren/tovren");
}

// Unlike Link and Unlink, the readers do not refuse an illegal extension: an empty one simply
// reads as unregistered. Reading must not leave keys behind, or a mere query would look like a
// registration.
TEST_P(LinkExtention, ReadersOfAnUnregisteredExtensionGiveEmptyTextsAndCreateNothing)
{
    for (const std::u16string_view ext : {u"", u".TovrenR"}) {
        EXPECT_EQ(m_engine->GetProgID(ext), u"");
        EXPECT_EQ(m_engine->GetCommand(ext), u"");
        EXPECT_EQ(m_engine->GetFileType(ext), u"");
        EXPECT_EQ(m_engine->GetIconInfo(ext), (TLinkExtention::TIconInfo{}));
        EXPECT_EQ(m_engine->GetProgramPath(ext), u"");
        EXPECT_EQ(m_engine->GetSmallIcon(ext), u"");
    }
    EXPECT_TRUE(m_store.KeyNames(kUser).empty());
    EXPECT_TRUE(m_store.KeyNames(kMachine).empty());
}

// The value is split at the first comma, and whatever follows must be a whole number or the index
// is 0. "/a,b,2" therefore gives the file /a and index 0, since "b,2" is no number. A negative
// index is kept as it is.
TEST_P(LinkExtention, IconInfoReadsFileAndIndex)
{
    struct TCase
    {
        const char* name;
        std::u16string_view value;
        TLinkExtention::TIconInfo expected;
    };
    const TCase cases[] = {
        {"file_and_index", u"/opt/icons.ico,3", {u"/opt/icons.ico", 3}},
        {"no_comma", u"/opt/icon.png", {u"/opt/icon.png", 0}},
        {"index_not_a_number", u"/opt/icon.png,x", {u"/opt/icon.png", 0}},
        {"first_comma_counts", u"/a,b,2", {u"/a", 0}},
        {"negative_index", u"/a,-5", {u"/a", -5}},
        {"empty", u"", {u"", 0}},
    };
    m_store.WriteString(kMachine, u".TovrenR", u"", u"TovrenRFile");
    // Each pass overwrites the same value, so the cases do not affect one another.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_store.WriteString(kMachine, u"TovrenRFile\\DefaultIcon", u"", c.value);
        EXPECT_EQ(m_engine->GetIconInfo(u".TovrenR"), c.expected);
    }
}

// A quoted path ends at its closing quote and may hold blanks; without that quote the result is
// empty. An unquoted path ends at the first blank and needs one: "/opt/tovren %1" gives
// /opt/tovren, but the path alone gives an empty text.
TEST_P(LinkExtention, ProgramPathComesFromTheCommand)
{
    struct TCase
    {
        const char* name;
        std::u16string_view command;
        std::u16string_view path;
    };
    const TCase cases[] = {
        {"quoted", u"\"/opt/my tovren/tovren\" \"%1\"", u"/opt/my tovren/tovren"},
        {"quoted_alone", u"\"/opt/tovren\"", u"/opt/tovren"},
        {"unclosed_quote", u"\"/opt/tovren", u""},
        {"plain", u"/opt/tovren %1", u"/opt/tovren"},
        {"plain_alone", u"/opt/tovren", u""},
    };
    m_store.WriteString(kMachine, u".TovrenR", u"", u"TovrenRFile");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_store.WriteString(kMachine, u"TovrenRFile\\Shell\\open\\command", u"", c.command);
        EXPECT_EQ(m_engine->GetProgramPath(u".TovrenR"), c.path);
    }
}

INSTANTIATE_TEST_SUITE_P(Fileverb, LinkExtention, ::testing::ValuesIn(kForms),
                         [](const auto& info) { return std::string(info.param.name); });

// The remembered choices lie under the current user even when linking for all users, as here. One
// key holds the extension with its dot, the other without it, and a different extension's key must
// survive. The three machine keys are the extension, the ProgID and the command; there is no icon
// file and so no icon key.
TEST(LinkExtentionWinVista, ClearsTheFileManagersMemoryOfTheExtension)
{
    TMemoryRegistryStore store;
    const std::u16string explorer = u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\";
    store.WriteString(kUser, explorer + u"FileExts\\.TovrenR\\UserChoice", u"ProgId", u"OtherFile");
    store.WriteString(kUser, explorer + u"ComDlg32\\OpenSavePidlMRU\\TovrenR", u"0", u"x");
    store.WriteString(kUser, explorer + u"FileExts\\.other", u"", u"y");

    TLinkExtentionWinVista(store).Link(u".TovrenR", kCommand, u"", 0, u"", true);
    EXPECT_EQ(store.KeyNames(kUser), Keys{explorer + u"FileExts\\.other"});
    EXPECT_EQ(store.KeyNames(kMachine).size(), 3u);
}

// Only the user's root is locked while the link goes to the machine root. Clearing the memory is
// an extra step, so its failure is swallowed and the three keys are still written. A failed write
// of the link itself does throw.
TEST(LinkExtentionWinVista, MemoryThatCannotBeClearedDoesNotStopLinking)
{
    TMemoryRegistryStore store;
    store.WriteString(kUser, u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.TovrenR", u"", u"x");
    store.SetReadOnly(kUser, true);
    EXPECT_NO_THROW(TLinkExtentionWinVista(store).Link(u".TovrenR", kCommand, u"", 0, u"", true));
    EXPECT_EQ(store.KeyNames(kMachine).size(), 3u);
}

TEST(LinkExtentionFunctions, UseTheFormOfThisPlatform)
{
    TMemoryRegistryStore store;
    // The temporary owner lives to the end of the full expression, so the raw pointer is valid for
    // the cast but must not be kept.
    EXPECT_NE(dynamic_cast<TLinkExtentionWinVista*>(TLinkExtention::CreateLinkExtention(store).get()), nullptr);
    TLinkExtention::Link(store, u".TovrenR", kCommand, u"/i.png", 4, u"型", false);
    EXPECT_EQ(TLinkExtention::GetCommand(store, u".TovrenR"), kCommand);
    EXPECT_EQ(TLinkExtention::GetFileType(store, u".TovrenR"), u"型");
    EXPECT_EQ(TLinkExtention::GetIconInfo(store, u".TovrenR"), (TLinkExtention::TIconInfo{u"/i.png", 4}));
    TLinkExtention::Unlink(store, u".TovrenR", false);
    EXPECT_TRUE(store.KeyNames(kUser).empty());
}

TEST(LinkExtentionFunctions, DamagedStoreReadsAsUnregisteredAndRefusesLinking)
{
    const TTestTempFolder folder;
    // The bad content has to be in place before a store is opened on that folder.
    TWholeFile::Write(TFileRegistryStore::StoreFile(folder / "user"), "damaged");
    TFileRegistryStore store({folder / "user", folder / "system"});
    TLinkExtentionWinXp engine(store);
    // Reading treats the damage as not registered, so a caller that only displays the link goes on
    // working. Writing throws instead of putting new content over a file that could not be read.
    EXPECT_EQ(engine.GetProgID(u".TovrenR"), u"");
    // with no ProgID the other readers have nothing to read
    EXPECT_EQ(engine.GetCommand(u".TovrenR"), u"");
    EXPECT_THROW(engine.Link(u".TovrenR", kCommand, u"", 0, u"", false), TLinkExtentionWinXp::LinkException);
}
} // namespace
