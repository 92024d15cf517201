/*
 * Runs a table of file names through both overloads of FileNameForDisplay and expects the same
 * readable text from each.
 */
#include "system/FileNameText.h"

#include "base/Utf.h"

#include <gtest/gtest.h>

namespace {
TEST(FileNameText, NamesThatAreNotUtf8ShowReadably)
{
    struct TCase
    {
        const char* name;
        std::string bytes;
        std::u16string shown;
    };
    // Encodings may be mixed within one path: a Shift_JIS name after a UTF-8 folder is still
    // decoded, while a byte that fits neither is written out, as \xE9.
    const TCase cases[] = {
        {"utf8_as_it_is", "/home/受注/a.eml", u"/home/受注/a.eml"},
        {"shift_jis_part", "/home/受注/\x8E\xF3\x92\x8D.eml", u"/home/受注/受注.eml"},
        {"shift_jis_folder", "/\x8E\xF3\x90\x4D/a.eml", u"/受信/a.eml"},
        {"latin1_escaped", "/mails/caf\xE9.eml", u"/mails/caf\\xE9.eml"},
        {"lone_byte_escaped", "a\xFF.eml", u"a\\xFF.eml"},
        {"replacement_character_stays", "a\xEF\xBF\xBD.eml", u"a\uFFFD.eml"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FileNameForDisplay(std::string_view(c.bytes)), c.shown);
        EXPECT_EQ(FileNameForDisplay(std::u16string_view(BytesToUtf16(c.bytes))), c.shown);
    }
}
} // namespace
