#include "mail/NkfBinding.h"

#include "common/Base64.h"
#include "mail/Tcharnkfconv.h"
#include "NkfTestText.h"
#include "support/NkfStub.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using NkfTestText::Bytes;
using NkfTestText::kJapanese;

// Builds a MIME encoded word, "=?charset?B?base64?=". The label and the code page are independent
// arguments, so the caller has to pass a matching pair, such as "UTF-8" with 65001.
std::string BWord(const char* charset, const std::u16string& text, int codePage)
{
    return std::string("=?") + charset + "?B?" + TBase64::Encode(Bytes(text, codePage), false) + "?=";
}

class NkfBinding : public ::testing::Test
{
protected:
    // A failed ASSERT in SetUp makes googletest skip the test body, so the tests may use m_binding
    // without a null check.
    void SetUp() override
    {
        ASSERT_TRUE(m_stub.IsLoaded()) << "the stand-in library was not built in " << TNkfStub::Folder();
        m_binding = TNkfBinding::Load(TNkfStub::Search());
        ASSERT_NE(m_binding, nullptr);
    }

    // Declared before m_binding and so destroyed after it: the binding goes while the stub still
    // exists.
    TNkfStub m_stub;
    std::unique_ptr<INkfBinding> m_binding;
};

TEST(NkfBindingLoad, NullWithoutTheLibrary)
{
    // Load reports both variants by a null pointer and not by an exception, so the pointer is all
    // that a caller has to test.
    EXPECT_EQ(TNkfBinding::Load(TNkfStub::Search("missing")), nullptr);
    EXPECT_EQ(TNkfBinding::Load(TNkfStub::Search("without_EncodeSubject")), nullptr);
}

TEST_F(NkfBinding, TextTheLibraryWouldCutShortTakesTheSystemsWay)
{
    // A zero byte ends a C string, so these texts must not reach the library. In UTF-16LE the "O"
    // of "Order" is 4F 00 and would end the text after one byte. The two literals with an inner
    // zero pass their length, 3, or the constructor would stop there as well.
    const struct
    {
        const char* name;
        std::u16string text;
        int codePage;
    } cases[] = {
        // every ASCII character of UTF-16 holds a zero byte
        {"utf16le_ascii", u"Order No.123 注文", 1200},
        {"utf16be_ascii", u"Order No.123 注文", 1201},
        {"shift_jis_with_nul", std::u16string(u"前\0後", 3), 932},
        {"utf8_with_nul", std::u16string(u"a\0b", 3), 65001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(m_binding->ToUnicode(Bytes(c.text, c.codePage), c.codePage), c.text);
    }
    EXPECT_EQ(m_stub.Conversions(), 0);
    // DecodeMime has no system conversion of its own: it answers with an empty text, and decoding
    // the header is left to TCharNkfConv.
    EXPECT_EQ(m_binding->DecodeMime(std::string("Re:\0 tail", 9)), u"");
    EXPECT_EQ(m_stub.Conversions(), 0);
}

TEST_F(NkfBinding, UTF16WithoutZeroBytesGoesThroughTheLibrary)
{
    // These characters are U+65E5, U+672C and U+8A9E, so no byte is zero and the library may take
    // the text.
    EXPECT_EQ(m_binding->ToUnicode(Bytes(u"日本語", 1200), 1200), u"日本語");
    EXPECT_EQ(m_stub.Options().back(), "wW16L");
}

TEST_F(NkfBinding, NothingFromTheLibraryFallsBack)
{
    m_stub.SetEmptyOutput(true);
    EXPECT_EQ(m_binding->ToUnicode(Bytes(kJapanese, 932), 932), kJapanese);
    EXPECT_EQ(m_binding->DecodeMime(BWord("UTF-8", kJapanese, 65001)), u"");
    // Two conversions show that the library was asked both times and its empty output then
    // rejected. The empty input comes after this count, as its result is empty either way.
    EXPECT_EQ(m_stub.Conversions(), 2);
    EXPECT_EQ(m_binding->ToUnicode("", 932), u"");
}

TEST(NkfBindingBuffer, NoBufferFallsBackInsteadOfDroppingText)
{
    TNkfStub stub;
    ASSERT_TRUE(stub.IsLoaded());
    // The TNkf is made and loaded by hand to pass it the 1024; a Load result of 0 means success.
    // The pointer is then moved into the binding and must not be used afterwards.
    auto nkf = std::make_unique<TNkf>(TNkfStub::Search(), 1024);
    ASSERT_EQ(nkf->Load(u"NKF32.DLL"), 0);
    TNkfBinding binding(std::move(nkf));
    // In code page 932 each of these characters takes two bytes, which makes 1000 bytes of input.
    // It has to come back whole, and the short text after it must still convert.
    const std::u16string longText(500, u'注');
    EXPECT_EQ(binding.ToUnicode(Bytes(longText, 932), 932), longText);
    EXPECT_EQ(binding.DecodeMime(std::string(400, 'a')), u"");
    EXPECT_EQ(binding.ToUnicode("short", 932), u"short");
}

// The NKF switch with the stand-in library behind it, off again afterwards.
class NkfSwitchWithLibrary : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_stub.IsLoaded()) << "the stand-in library was not built in " << TNkfStub::Folder();
        // Only the loader is installed here; the switch stays off until a test turns it on, so a
        // test can first put another loader in place.
        TCharNkfConv::SetNkfLoader([] { return TNkfBinding::Load(TNkfStub::Search()); });
    }
    // Runs even after a failed ASSERT in the test body, which keeps the static switch from staying
    // on for the next test.
    void TearDown() override
    {
        TCharNkfConv::SetUseNkf(false);
        TCharNkfConv::SetNkfLoader({});
    }

    // Decodes with the switch off and then restores its earlier state. The tests use the result as
    // the reference for what the library gave.
    static std::u16string DecodeOff(std::string_view header, int codePage)
    {
        const bool wasOn = TCharNkfConv::IsUseNkf();
        TCharNkfConv::SetUseNkf(false);
        std::u16string decoded = TCharNkfConv::DecodeHeader(header, codePage);
        TCharNkfConv::SetUseNkf(wasOn);
        return decoded;
    }

    // Counts log entries equal to the whole option string. The log keeps growing during a test, so
    // a loop has to compare with the count it took before the call.
    int Count(const std::string& option) const
    {
        const std::vector<std::string> options = m_stub.Options();
        return static_cast<int>(std::count(options.begin(), options.end(), option));
    }

    TNkfStub m_stub;
};

TEST_F(NkfSwitchWithLibrary, SwitchingOnLoadsTheLibraryOnce)
{
    EXPECT_TRUE(TCharNkfConv::SetUseNkf(true));
    EXPECT_TRUE(TCharNkfConv::SetUseNkf(true));
    EXPECT_TRUE(TCharNkfConv::IsUseNkf());
    // One "s" in the log after two calls: the second found the library loaded and did not load it
    // again.
    EXPECT_EQ(Count("s"), 1);
}

TEST_F(NkfSwitchWithLibrary, AFailedLoadLeavesTheSwitchOff)
{
    for (const char* variant : {"missing", "without_ToHankaku"}) {
        SCOPED_TRACE(variant);
        // Replaces the fixture's loader for this round. The variant is captured by value as a
        // pointer to a string literal, which stays valid after the loop.
        TCharNkfConv::SetNkfLoader([variant] { return TNkfBinding::Load(TNkfStub::Search(variant)); });
        EXPECT_FALSE(TCharNkfConv::SetUseNkf(true));
        EXPECT_FALSE(TCharNkfConv::IsUseNkf());
        EXPECT_EQ(TCharNkfConv::DecodeHeader(BWord("ISO-2022-JP", kJapanese, 50220), 932), kJapanese);
        EXPECT_EQ(TCharNkfConv::ToUnicode(Bytes(kJapanese, 932), 932), kJapanese);
    }
    EXPECT_EQ(m_stub.Conversions(), 0);
}

TEST_F(NkfSwitchWithLibrary, WithoutALoaderNKF32IsLookedForInItsUsualPlaces)
{
    // Without a loader the default search looks on the machine itself. An installed library would
    // make the switch succeed, so the expectations below hold only where none is found.
    if (TNkfModule::Open(u"NKF32.DLL", TNkfSearch::Default()).IsLoaded())
        GTEST_SKIP() << "a libnkf32.so is installed on this machine";
    TCharNkfConv::SetNkfLoader({});
    EXPECT_FALSE(TCharNkfConv::SetUseNkf(true));
    EXPECT_FALSE(TCharNkfConv::IsUseNkf());
}

TEST_F(NkfSwitchWithLibrary, HeadersOfASupportedCodePageAreDecodedByTheLibrary)
{
    const struct
    {
        const char* name;
        std::string header;
        std::u16string expected;
    } cases[] = {
        {"iso2022jp_word", BWord("ISO-2022-JP", kJapanese, 50220), kJapanese},
        {"two_words_one_blank", BWord("ISO-2022-JP", u"注文", 50220) + " " + BWord("UTF-8", u"確認", 65001),
         u"注文確認"},
        {"word_and_text", "Re: " + BWord("SHIFT_JIS", u"山田", 932) + " No.5", u"Re: 山田 No.5"},
        {"plain_shift_jis", Bytes(u"ご注文ありがとうございます", 932), u"ご注文ありがとうございます"},
    };
    ASSERT_TRUE(TCharNkfConv::SetUseNkf(true));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = Count("-m -s");
        EXPECT_EQ(TCharNkfConv::DecodeHeader(c.header, 932), c.expected);
        // One more "-m -s" means the whole header went over in a single call, even with two
        // encoded words in it. DecodeOff runs after this check and so cannot disturb the count.
        EXPECT_EQ(Count("-m -s"), before + 1);
        EXPECT_EQ(DecodeOff(c.header, 932), c.expected);
    }
}

TEST_F(NkfSwitchWithLibrary, AnUndeterminedHeaderSendsOnlyItsWordsToTheLibrary)
{
    ASSERT_TRUE(TCharNkfConv::SetUseNkf(true));
    const std::string header = "Re: " + BWord("ISO-2022-JP", kJapanese, 50220);
    // With -1 as code page the header is not handed over whole. "Re: " is kept as it is, and the
    // bytes of the word are converted by its own charset, hence "wJ" for ISO-2022-JP.
    EXPECT_EQ(TCharNkfConv::DecodeHeader(header, -1), u"Re: " + kJapanese);
    EXPECT_EQ(Count("-m -s"), 0);
    EXPECT_EQ(m_stub.Options().back(), "wJ");
}

TEST_F(NkfSwitchWithLibrary, AnEmptyAnswerTakesTheSystemsDecoding)
{
    ASSERT_TRUE(TCharNkfConv::SetUseNkf(true));
    m_stub.SetEmptyOutput(true);
    const std::string header = "Re: " + BWord("ISO-2022-JP", kJapanese, 50220);
    EXPECT_EQ(TCharNkfConv::DecodeHeader(header, 932), u"Re: " + kJapanese);
    EXPECT_EQ(TCharNkfConv::ToUnicode(Bytes(kJapanese, 20932), 20932), kJapanese);
}

TEST_F(NkfSwitchWithLibrary, BodiesOfEveryCodePageDecodeAsWithoutIt)
{
    // Each code page has its own option string. The 1201 row has no blank and no line break,
    // because in UTF-16 these hold zero bytes (a blank is 00 20) and the text would bypass the
    // library.
    const struct
    {
        int codePage;
        const char* option;
        std::u16string text;
    } cases[] = {
        {932, "wS", kJapanese + u"\r\nお届け先: 東京都"},
        {20932, "wE", kJapanese + u"\r\nお届け先: 東京都"},
        {50220, "wJ", kJapanese + u"\r\nお届け先: 東京都"},
        {65001, "wW", kJapanese + u"\r\nお届け先: 東京都"},
        {1201, "wW16B", u"日本語注文"},
    };
    ASSERT_TRUE(TCharNkfConv::SetUseNkf(true));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        const std::string bytes = Bytes(c.text, c.codePage);
        const auto codePage = static_cast<TCodePageNumber>(c.codePage);
        EXPECT_EQ(TCharNkfConv::ToUnicode(bytes, codePage), c.text);
        EXPECT_EQ(m_stub.Options().back(), c.option);
    }
    // detected first, then converted by the library
    EXPECT_EQ(TCharNkfConv::ToUnicode(Bytes(kJapanese, 20932)), kJapanese);
    EXPECT_EQ(m_stub.Options().back(), "wE");

    const int conversions = m_stub.Conversions();
    // SetUseNkf returns whether the change succeeded, not the new state, so switching off gives
    // true as well. From here on the conversion count must not move.
    ASSERT_TRUE(TCharNkfConv::SetUseNkf(false));
    for (const auto& c : cases)
        EXPECT_EQ(TCharNkfConv::ToUnicode(Bytes(c.text, c.codePage), static_cast<TCodePageNumber>(c.codePage)), c.text);
    EXPECT_EQ(TCharNkfConv::DecodeHeader(BWord("UTF-8", kJapanese, 65001), 932), kJapanese);
    EXPECT_EQ(m_stub.Conversions(), conversions);
}

} // namespace
