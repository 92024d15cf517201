/*
 * Checks TNkf, the wrapper that loads the nkf library at run time and converts text through it,
 * against a stub library that records the options it receives. After Load, a conversion sets an
 * option string, takes a buffer sized from the input and turns the output into UTF-16. The options
 * live in the library and not in the wrapper, so objects and threads that use the same library
 * have to take turns.
 */
#include "mail/Tnkf.h"

#include "base/Exception.h"
#include "support/NkfStub.h"
#include "NkfTestText.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using NkfTestText::Bytes;
using NkfTestText::kJapanese;

class NkfTest : public ::testing::Test
{
protected:
    // A fatal assertion in SetUp keeps the test body from running, so the tests can count on a
    // loaded library.
    void SetUp() override
    {
        ASSERT_TRUE(m_stub.IsLoaded()) << "the stand-in library was not built in " << TNkfStub::Folder();
        ASSERT_EQ(m_nkf.Load(u"NKF32.DLL"), 0);
    }

    // Declared before m_nkf, so the stub is created first and outlives the wrapper that uses its
    // library.
    TNkfStub m_stub;
    TNkf m_nkf{TNkfStub::Search()};
};

bool IsLoadedAnywhere(const std::filesystem::path& library)
{
    // RTLD_NOLOAD gives a handle only if the library is in the process already, and loads nothing.
    // A handle gained this way still adds a reference, which has to be closed again, or this check
    // would itself keep the library loaded.
    void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr)
        return false;
    ::dlclose(handle);
    return true;
}

TEST(NkfLoad, WithoutTheLibraryFailsAndHoldsNothing)
{
    // The message names NKF32.DLL whatever name was asked for, an empty one included.
    for (const std::u16string name : {u"NKF32.DLL", u"", u"OTHER.DLL"}) {
        TNkf nkf(TNkfStub::Search("missing"));
        EXPECT_EQ(nkf.Load(name), -1);
        EXPECT_EQ(nkf.ErrorText(), u"NKF32.DLLが見つかりません。");
        EXPECT_FALSE(nkf.IsLoaded());
    }
}

TEST(NkfLoad, AMissingEntryPointIsNamedAndTheLibraryFreed)
{
    const struct
    {
        const char* variant;
        std::u16string message;
    } cases[] = {
        {"without_GetNkfVersion", u"GetProcAddress(GetNkfVersion) error."},
        {"without_SetNkfOption", u"GetProcAddress(SetNkfOption) error."},
        {"without_NkfConvert", u"GetProcAddress(NkfConvert) error."},
        {"without_ToHankaku", u"GetProcAddress(ToHankaku) error."},
        {"without_ToZenkakuKana", u"GetProcAddress(ToZenkakuKana) error."},
        {"without_EncodeSubject", u"GetProcAddress(EncodeSubject) error."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variant);
        TNkf nkf(TNkfStub::Search(c.variant));
        EXPECT_EQ(nkf.Load(u"NKF32.DLL"), -1);
        EXPECT_EQ(nkf.ErrorText(), c.message);
        EXPECT_FALSE(nkf.IsLoaded());
        // A failure among the entry points must close the handle opened before it, or the library
        // would stay in the process after a failed Load.
        EXPECT_FALSE(IsLoadedAnywhere(TNkfStub::Folder(c.variant) / "libnkf32.so"));
    }
}

TEST_F(NkfTest, LoadingSetsShiftJisOutput)
{
    EXPECT_TRUE(m_nkf.IsLoaded());
    EXPECT_TRUE(m_nkf.ErrorText().empty());
    // Loading sets a single option, so the list holds nothing else.
    EXPECT_EQ(m_stub.Options(), std::vector<std::string>{"s"});
}

TEST(NkfLoad, EachObjectFreesOnlyItsOwnHandle)
{
    const std::filesystem::path library = TNkfStub::Folder() / "libnkf32.so";
    TNkf dialogs(TNkfStub::Search());
    TNkf conversions(TNkfStub::Search());
    ASSERT_EQ(dialogs.Load(u"NKF32.DLL"), 0);
    ASSERT_EQ(conversions.Load(u"NKF32.DLL"), 0);
    // Both objects hold a reference to one library. Giving back the first must leave the second
    // able to convert, and the library leaves the process with the last Unload.
    dialogs.Unload();
    EXPECT_FALSE(dialogs.IsLoaded());
    EXPECT_EQ(conversions.ToUnicode("still here", 932), u"still here");
    conversions.Unload();
    EXPECT_FALSE(IsLoadedAnywhere(library));
}

TEST_F(NkfTest, ConvertsEveryCodePageWithItsOptions)
{
    // The leading w asks for UTF-8 output and the rest names the input: S, E and J for Shift_JIS,
    // EUC-JP and ISO-2022-JP, W16L and W16B for the two byte orders of UTF-16.
    const struct
    {
        int codePage;
        const char* option;
        std::u16string text;
    } cases[] = {
        {932, "wS", kJapanese},
        {20932, "wE", kJapanese},
        {50220, "wJ", kJapanese},
        // no zero byte in any of these characters, so the whole text reaches the library
        {1200, "wW16L", u"日本語注文"},
        {1201, "wW16B", u"日本語注文"},
        {65001, "wW", kJapanese},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        EXPECT_EQ(m_nkf.ToUnicode(Bytes(c.text, c.codePage), c.codePage), c.text);
        EXPECT_EQ(m_stub.Options().back(), c.option);
    }
    // An undetermined code page adds no input letter, which leaves the library to guess the
    // encoding.
    m_nkf.ToUnicode("abc", 0xFFFF);
    EXPECT_EQ(m_stub.Options().back(), "w");
}

TEST_F(NkfTest, DecodesMimeToShiftJis)
{
    const std::string header = "=?ISO-2022-JP?B?GyRCQ21KOBsoQg==?= No.123";
    // Unlike ToUnicode, this way asks the library for Shift_JIS, which is turned into UTF-16
    // afterwards.
    EXPECT_EQ(m_nkf.DecodeMime(header), u"注文 No.123");
    EXPECT_EQ(m_stub.Options().back(), "-m -s");
}

TEST_F(NkfTest, ShortTextsUseTheInlineBuffer)
{
    // a half-width katakana grows from one Shift_JIS byte to three UTF-8 bytes: 3 x 341 + 1 = 1024
    const std::u16string longest(341, u'ｱ');
    EXPECT_EQ(m_nkf.ToUnicode(std::string(341, '\xB1'), 932), longest);
    EXPECT_TRUE(m_nkf.UsesInlineBuffer());
    EXPECT_EQ(m_nkf.BufferSize(), TNkf::InlineBufferSize);
}

TEST_F(NkfTest, LongerTextsGetAHeapBufferOfTheirOwnSize)
{
    // One character more than fits: 3 x 342 + 1 = 1027 bytes, above the 1024 of the inline buffer.
    EXPECT_EQ(m_nkf.ToUnicode(std::string(342, '\xB1'), 932), std::u16string(342, u'ｱ'));
    EXPECT_FALSE(m_nkf.UsesInlineBuffer());
    EXPECT_EQ(m_nkf.BufferSize(), 1027u);

    // the next conversion lets the heap buffer go
    EXPECT_EQ(m_nkf.ToUnicode("short", 932), u"short");
    EXPECT_TRUE(m_nkf.UsesInlineBuffer());
}

TEST_F(NkfTest, InputEndsAtItsFirstNul)
{
    // The explicit lengths 7 and 9 carry the NUL and the text behind it into the string, so it is
    // the conversion and not the literal that ends the input there.
    EXPECT_EQ(m_nkf.ToUnicode(std::string("abc\0def", 7), 65001), u"abc");
    EXPECT_EQ(m_nkf.DecodeMime(std::string("Re:\0 tail", 9)), u"Re:");
}

TEST_F(NkfTest, AnEmptyOutputIsAnEmptyTextNotTheLastOne)
{
    EXPECT_EQ(m_nkf.ToUnicode("first", 932), u"first");
    // The text of the call before could still lie in the buffer, and an empty output must not let
    // it show through.
    m_stub.SetEmptyOutput(true);
    EXPECT_EQ(m_nkf.ToUnicode("second", 932), u"");
    EXPECT_EQ(m_nkf.DecodeMime("=?UTF-8?B?5rOo5paH?="), u"");
}

TEST(NkfBuffer, NoBufferRaisesAndKeepsTheLibrary)
{
    TNkfStub stub;
    ASSERT_TRUE(stub.IsLoaded());
    // The second argument limits the buffer to 2000 bytes. 1000 characters need 3 x 1000 + 1 =
    // 3001 bytes and fail, while the 600 at the end need 1801 and pass.
    TNkf nkf(TNkfStub::Search(), 2000);
    ASSERT_EQ(nkf.Load(u"NKF32.DLL"), 0);
    try {
        nkf.ToUnicode(std::string(1000, 'a'), 932);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"memory allocation erorr.(get_buffer_pointer)");
    }
    EXPECT_THROW(nkf.DecodeMime(std::string(1000, 'a')), Exception);
    std::string output = "untouched";
    // Convert reports the same failure through its return value and ErrorText and leaves the
    // output as it was, where ToUnicode and DecodeMime throw.
    EXPECT_EQ(nkf.Convert("wS", std::string(1000, 'a'), output), -1);
    EXPECT_EQ(output, "untouched");
    EXPECT_EQ(nkf.ErrorText(), u"memory allocation erorr.(get_buffer_pointer)");

    EXPECT_TRUE(nkf.IsLoaded());
    EXPECT_EQ(nkf.ToUnicode(std::string(600, 'a'), 932), std::u16string(600, u'a'));
}

TEST(NkfCodePages, SupportsExactlySix)
{
    for (int codePage : {932, 1200, 1201, 20932, 50220, 65001})
        EXPECT_TRUE(TNkf::IsSupportedCodePage(codePage)) << codePage;
    // Close relatives are refused as well, such as 50221 and 50222 beside 50220 and 51932 beside
    // 20932.
    for (int codePage : {0, -1, 0xFFFF, 50221, 50222, 51932, 1252, 20936})
        EXPECT_FALSE(TNkf::IsSupportedCodePage(codePage)) << codePage;
}

TEST(NkfThreads, ConversionsOnOneLibraryDoNotInterleave)
{
    TNkfStub stub;
    ASSERT_TRUE(stub.IsLoaded());
    // two objects on the same library, each shared by two threads
    TNkf first(TNkfStub::Search());
    TNkf second(TNkfStub::Search());
    ASSERT_EQ(first.Load(u"NKF32.DLL"), 0);
    ASSERT_EQ(second.Load(u"NKF32.DLL"), 0);
    const std::string sjis = Bytes(kJapanese, 932);
    const std::string euc = Bytes(kJapanese, 20932);
    // Each thread counts in a slot of its own, so the counters need no lock.
    std::vector<int> failures(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            // Threads 0 and 2 share the first object, threads 1 and 3 the second.
            TNkf& nkf = t % 2 == 0 ? first : second;
            for (int i = 0; i < 40; ++i) {
                // At the same step, threads on different objects ask for different encodings.
                // Setting the option and converting must stay together across both objects: with
                // the other thread's option in between, the text would be read in the wrong
                // encoding. A lock inside each object would not prevent that.
                const bool useEuc = (t + i) % 2 == 0;
                if (nkf.ToUnicode(useEuc ? euc : sjis, useEuc ? 20932 : 932) != kJapanese)
                    ++failures[t];
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures, std::vector<int>(4, 0));
    EXPECT_FALSE(stub.Overlapped());
    // Four threads with 40 conversions each, so none was skipped or counted twice.
    EXPECT_EQ(stub.Conversions(), 160);
}

} // namespace
