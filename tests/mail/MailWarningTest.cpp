#include "mail/MailWarning.h"

#include "MailTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

// A thread that gathers its warnings keeps them from the sink until it takes them; other threads' warnings
// still reach the sink at once.
TEST(MailWarning, GatheredWarningsWaitForTheirThread)
{
    MailTest::TRecordingWarnings warnings;
    TMailWarning::Gather();
    TMailWarning::Show(u"first");
    std::thread([] { TMailWarning::Show(u"other thread"); }).join();
    TMailWarning::Show(u"second");
    EXPECT_EQ(warnings.Messages(), std::vector<std::u16string>{u"other thread"});
    EXPECT_EQ(TMailWarning::TakeGathered(), (std::vector<std::u16string>{u"first", u"second"}));
    TMailWarning::Show(u"after");
    EXPECT_EQ(warnings.Messages(), (std::vector<std::u16string>{u"other thread", u"after"}));
    EXPECT_TRUE(TMailWarning::TakeGathered().empty());
}
