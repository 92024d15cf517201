/*
 * Checks how SplitArchiverCommandLine cuts a command line into words.
 */
#include "platform/archive/ArchiverCommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

TEST(ArchiverCommandLine, SplitsWordsAndQuotes)
{
    // Quotes group only at a word's start, where a doubled one stands for itself; inside a"b
    // they're plain text. An unclosed quote runs to the end, and tabs don't separate.
    const std::pair<std::string_view, std::vector<std::string>> cases[] = {
        {"x a.lzh /tmp/out/ *", {"x", "a.lzh", "/tmp/out/", "*"}},
        {"-x  \"my mails.zip\" \"/tmp/o d/\"", {"-x", "my mails.zip", "/tmp/o d/"}},
        {"\"say \"\"hi\"\".zip\" a\"b", {"say \"hi\".zip", "a\"b"}},
        {"\"\" \"open", {"", "open"}},
        {"tab\tinside", {"tab\tinside"}},
        {"", {}},
    };
    for (const auto& [line, words] : cases) {
        SCOPED_TRACE(line);
        EXPECT_EQ(SplitArchiverCommandLine(line), words);
    }
}

} // namespace
