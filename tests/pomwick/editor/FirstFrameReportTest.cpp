// Work that waits for the editor's first frame runs once, on the message thread, after the paint
// that made the frame has returned (never inside it: the frame would reach the screen only after the
// work), each piece in the order given, and at once when the frame came before the work was given.
#include "pomwick/editor/FirstFrameReport.h"

#include "../../ovk/trevane/MessagePump.h"

#include <gtest/gtest.h>

namespace
{
TEST(FirstFrameReport, WorkWaitsForTheFirstFrameAndRunsOnceAfterItsPaint)
{
    juce::ScopedJuceInitialiser_GUI juce;
    struct Case
    {
        const char* name;
        bool paintedBeforeTheWorkWasGiven;
    };
    for (const auto& c :
         {Case{"work given before the first frame", false}, Case{"work given after it", true}})
    {
        SCOPED_TRACE(c.name);
        pomwick::ui::FirstFrameReport report;
        juce::String runs;
        const auto give = [&]
        {
            report.afterwards([&] { runs << "a"; });
            report.afterwards([&] { runs << "b"; });
        };
        if (c.paintedBeforeTheWorkWasGiven)
        {
            report.painted();
            give();
            EXPECT_EQ(runs, "") << "the work ran inside the call that gave it";
        }
        else
        {
            give();
            pumpMessagesFor(30);
            EXPECT_EQ(runs, "") << "the work ran before any frame";
            report.painted();
            EXPECT_EQ(runs, "") << "the work ran inside the frame's paint";
        }
        EXPECT_TRUE(pumpMessagesUntil([&] { return runs.isNotEmpty(); }, 2000));
        report.painted();
        pumpMessagesFor(30);
        EXPECT_EQ(runs, "ab");
    }
}
} // namespace
