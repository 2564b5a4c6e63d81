// Displays that do not say their refresh rate, under a virtual X server.
#include "../trevane/MessagePump.h"

#include "ovk/ui/DisplayRates.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

// A display that does not say its rate is taken to refresh at 60 Hz; a stated rate is kept.
TEST(DisplayRates, AnUnknownRateIsTakenAsSixtyHertz)
{
    juce::ScopedJuceInitialiser_GUI juce;
    auto& displays = const_cast<juce::Displays&>(juce::Desktop::getInstance().getDisplays());
    ASSERT_FALSE(displays.displays.isEmpty()) << "no display";
    displays.displays.getReference(0).verticalFrequencyHz = 75.0;
    for (int i = 1; i < displays.displays.size(); ++i)
        displays.displays.getReference(i).verticalFrequencyHz.reset();
    EXPECT_EQ(ovk::ui::assumeRefreshRateWhereUnknown(), displays.displays.size() - 1);
    EXPECT_EQ(displays.displays[0].verticalFrequencyHz, 75.0);
    for (int i = 1; i < displays.displays.size(); ++i)
        EXPECT_EQ(displays.displays[i].verticalFrequencyHz, 60.0);

    // A window made on a display without a rate hands on its repaints at 60 Hz, not JUCE's 100.
    displays.displays.getReference(0).verticalFrequencyHz.reset();
    ovk::ui::assumeRefreshRateWhereUnknown();
    juce::Component window;
    window.setBounds(40, 40, 100, 100);
    int blanks = 0;
    juce::VBlankAttachment counter(&window, [&] { ++blanks; });
    window.addToDesktop(0);
    window.setVisible(true);
    pumpMessagesFor(200);
    blanks = 0;
    const double start = juce::Time::getMillisecondCounterHiRes();
    pumpMessagesFor(1000);
    const double seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
    EXPECT_GT(blanks, 0);
    EXPECT_LE(blanks / seconds, 66.0);
    window.removeFromDesktop();
}
