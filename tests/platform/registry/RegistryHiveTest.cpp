/*
 * Checks the registry tree in memory and its text form. Keys are paths of names separated by
 * backslashes, compared without case and brought to one form by dropping empty names. Save turns
 * the tree into text and Load builds a new tree from it, so the round trip is compared with the
 * original hive. Load also takes a name for its source, which has to appear in the exception when
 * the text is malformed.
 */
#include "platform/registry/RegistryHive.h"

#include "platform/registry/ERegistryException.h"

#include <gtest/gtest.h>

namespace {
using Keys = std::vector<std::u16string>;

TEST(RegistryHive, KeysAndValueNamesMatchWithoutCase)
{
    TRegistryHive hive;
    hive.WriteString(u"Software\\Classes\\.TovrenR", u"", u"TovrenRFile");
    // Outer backslashes and another case still address the key written above, so this adds a
    // second value to it rather than a second key.
    hive.WriteString(u"\\SOFTWARE\\classes\\.tovrenr\\", u"Content", u"x");
    EXPECT_EQ(hive.ReadString(u"software\\CLASSES\\.TOVRENR", u""), u"TovrenRFile");
    EXPECT_EQ(hive.ReadString(u"Software\\Classes\\.TovrenR", u"CONTENT"), u"x");
    // the first spelling of the key is kept
    EXPECT_EQ(hive.KeyNames(), Keys{u"Software\\Classes\\.TovrenR"});
}

TEST(RegistryHive, KeysAboveWrittenOnesExistButAreNotListed)
{
    TRegistryHive hive;
    hive.WriteString(u"TovrenRFile\\Shell\\open\\command", u"", u"cmd");
    EXPECT_TRUE(hive.KeyExists(u"TovrenRFile"));
    EXPECT_TRUE(hive.KeyExists(u"TovrenRFile\\Shell"));
    // A key counts as existing above another one just when the match ends at a backslash; a mere
    // beginning of a name is not enough.
    EXPECT_FALSE(hive.KeyExists(u"TovrenRFil"));
    // The key exists through the ones below it but has no default value, which reads as no value
    // and not as an empty text.
    EXPECT_FALSE(hive.ReadString(u"TovrenRFile", u"").has_value());
    EXPECT_EQ(hive.KeyNames(), Keys{u"TovrenRFile\\Shell\\open\\command"});
}

TEST(RegistryHive, DeleteKeyTakesTheKeysBelowButNotNamesThatOnlyStartAlike)
{
    TRegistryHive hive;
    hive.WriteString(u"TovrenRFile", u"", u"a");
    hive.WriteString(u"TovrenRFile\\DefaultIcon", u"", u"b");
    hive.WriteString(u"TovrenRFileX", u"", u"c");
    // Removes TovrenRFile and TovrenRFile\DefaultIcon; TovrenRFileX starts with the same letters
    // but is a neighbour, not a key below.
    EXPECT_TRUE(hive.DeleteKey(u"tovrenrfile"));
    EXPECT_EQ(hive.KeyNames(), Keys{u"TovrenRFileX"});
    EXPECT_FALSE(hive.DeleteKey(u"TovrenRFile"));
    // The empty path must not be taken as the parent of everything, or this call would clear the
    // hive.
    EXPECT_FALSE(hive.DeleteKey(u""));
}

TEST(RegistryHive, RejectsKeyNamesItCannotStore)
{
    TRegistryHive hive;
    // The second entry is two backslashes, which leave no name once empty names are dropped; the
    // last two hold a line break and a control character.
    for (const std::u16string_view key : {u"", u"\\\\", u"a\nb", u"a\x01"}) {
        SCOPED_TRACE(std::string(key.begin(), key.end()));
        EXPECT_THROW(hive.WriteString(key, u"", u"v"), ERegistryException);
    }
    EXPECT_TRUE(hive.KeyNames().empty());
}

TEST(RegistryHive, TextFormKeepsEveryValue)
{
    TRegistryHive hive;
    hive.WriteString(u"Software\\Classes\\.TovrenR", u"", u"TovrenRFile");
    // Key names stand between brackets in the file, so a closing bracket inside a name must not
    // end it early.
    hive.WriteString(u"a]b [c]", u"", u"]");
    hive.WriteString(u"TovrenRFile\\Shell\\open\\command", u"", u"\"/opt/tovren\" \"%1\"");
    hive.WriteString(u"TovrenRFile", u"", u"プロジェクト \\ \"引用\" = ;");
    hive.WriteString(u"TovrenRFile", u"name \"q\"", u"line1\nline2\r\t\x01\x7F");
    // An empty value has to come back as a value, or the key would be lost on loading.
    hive.WriteString(u"Empty", u"", u"");

    const TRegistryHive loaded = TRegistryHive::Load(hive.Save(), u"test");
    EXPECT_EQ(loaded.KeyNames(), hive.KeyNames());
    // Compares the default values; the one named value is checked on its own below.
    for (const std::u16string& key : hive.KeyNames()) {
        EXPECT_EQ(loaded.ReadString(key, u""), hive.ReadString(key, u""));
    }
    EXPECT_EQ(loaded.ReadString(u"TovrenRFile", u"name \"q\""), u"line1\nline2\r\t\x01\x7F");
    // one line per value: no raw line break or control character reaches the file
    const std::string text = hive.Save();
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_EQ(text.find('\x01'), std::string::npos);
}

TEST(RegistryHive, LoadsTheEmptyTextAsNoKeys)
{
    EXPECT_TRUE(TRegistryHive::Load("", u"test").KeyNames().empty());
}

TEST(RegistryHive, MalformedTextsRaiseNamingTheFile)
{
    struct TCase
    {
        const char* name;
        // A std::string rather than a pointer, because the binary case contains a NUL.
        std::string text;
    };
    // Apart from the header and binary cases, the texts begin with the accepted header so that
    // parsing gets as far as the named defect. For example, bad_hex_escape gives one digit after
    // \x, and empty_key holds a lone backslash that normalizes to nothing. The binary text passes
    // its length 4, since its first byte would otherwise end it at once.
    const TCase cases[] = {
        {"no_header", "[a]\n@=\"b\"\n"},
        {"other_header", "REGEDIT4\n[a]\n"},
        {"value_before_key", "FILEVERB REGISTRY 1\n@=\"b\"\n"},
        {"unclosed_key", "FILEVERB REGISTRY 1\n[a\n"},
        {"unquoted_value", "FILEVERB REGISTRY 1\n[a]\n@=b\n"},
        {"unclosed_value", "FILEVERB REGISTRY 1\n[a]\n@=\"b\n"},
        {"text_after_value", "FILEVERB REGISTRY 1\n[a]\n@=\"b\" c\n"},
        {"bad_escape", "FILEVERB REGISTRY 1\n[a]\n@=\"\\q\"\n"},
        {"bad_hex_escape", "FILEVERB REGISTRY 1\n[a]\n@=\"\\x4\"\n"},
        {"empty_value_name", "FILEVERB REGISTRY 1\n[a]\n\"\"=\"b\"\n"},
        {"empty_key", "FILEVERB REGISTRY 1\n[\\]\n"},
        {"not_utf8", "FILEVERB REGISTRY 1\n[a]\n@=\"\x83\x76\"\n"},
        {"binary", std::string("\0\1\2\3", 4)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            (void)TRegistryHive::Load(c.text, u"/data/registry.txt");
            // Reached when Load accepts the text; it records a failure and the loop goes on with
            // the next case.
            ADD_FAILURE() << "no exception";
        } catch (const ERegistryException& e) {
            EXPECT_NE(e.Message().find(u"/data/registry.txt"), std::u16string::npos);
        }
    }
}

TEST(RegistryHive, NormalizeKeyDropsEmptyNames)
{
    EXPECT_EQ(TRegistryHive::NormalizeKey(u"\\Software\\Classes\\"), u"Software\\Classes");
    EXPECT_EQ(TRegistryHive::NormalizeKey(u"a\\\\b"), u"a\\b");
    // Nothing remains of a lone backslash, which is why such a key is refused on writing and
    // loading.
    EXPECT_EQ(TRegistryHive::NormalizeKey(u"\\"), u"");
}
} // namespace
