/*
 * Shows the processor's two sound slots as chips and turns clicks into requests. A click does not
 * alter the chips: it posts to the processor, and a later refresh, usually from the polling timer,
 * shows the slot once the state has changed. Bit 0 of that state is set while B is active.
 */
#include "pomwick/editor/AbControls.h"

#include "pomwick/controls/PaperStyle.h"
#include "pomwick/core/AbRequest.h"
#include "pomwick/core/PomwickProcessor.h"

namespace pomwick::ui
{
AbControls::AbControls(PomwickProcessor& p) : PollingTimer(15, 4), processor(p)
{
    setComponentID("ab-slots");
    slotA.setComponentID("ab-slot-a");
    slotB.setComponentID("ab-slot-b");
    copy.setComponentID("ab-copy");
    copy.getProperties().set("pill", true);
    for (auto* b : {&slotA, &slotB, &copy})
    {
        b->setLookAndFeel(&look);
        addChildComponent(*b);
    }
    slotA.setVisible(true);
    slotB.setVisible(true);
    const auto switchTo = [this](bool toB)
    {
        // The state is read at the click, not taken from the last refresh. Both chips post the
        // same request, so without this test a click on the playing slot would switch away from
        // it.
        const bool bActive = (processor.abState() & 1u) != 0;
        if (bActive != toB)
            processor.abRequests().post(PomwickProcessor::AbRequest::switchSlots, 0);
    };
    slotA.onClick = [switchTo] { switchTo(false); };
    slotB.onClick = [switchTo] { switchTo(true); };
    copy.onClick = [this] { processor.abRequests().post(PomwickProcessor::AbRequest::copySlot, 0); };
    // Gives the chips their texts before the first poll.
    refresh();
    startPolling();
}

AbControls::~AbControls()
{
    stopPolling();
    // `look` is declared after the buttons and so destroyed before them; they must let go of it
    // first.
    for (auto* b : {&slotA, &slotB, &copy})
        b->setLookAndFeel(nullptr);
}

void AbControls::setScale(float s)
{
    scale = s;
    look.scale = s;
    resized();
    repaint();
}

bool AbControls::poll()
{
    const auto before = lastState;
    refresh();
    // Tells the timer whether anything changed, which decides how fast it goes on polling.
    return lastState != before;
}

void AbControls::refresh()
{
    const auto state = processor.abState();
    // The low two bytes are kept: 0x0103 becomes {3, 1}. Higher bits cause no refresh.
    const std::array<std::uint8_t, 2> bytes{static_cast<std::uint8_t>(state & 0xffu),
                                            static_cast<std::uint8_t>((state >> 8) & 0xffu)};
    // `lastState` starts as zeros, which can also be a real state, so the flag makes sure the
    // first call fills in the texts.
    if (refreshed && bytes == lastState)
        return;
    refreshed = true;
    lastState = bytes;
    const bool b = (state & 1u) != 0;
    // Without dontSendNotification the change would run onClick and could post a switch.
    slotA.setToggleState(!b, juce::dontSendNotification);
    slotB.setToggleState(b, juce::dontSendNotification);
    slotA.setButtonText("A");
    slotB.setButtonText("B");
    copy.setButtonText(b ? "Copy to A" : "Copy to B");
    slotA.setTitle("Sound slot A");
    slotB.setTitle("Sound slot B");
    slotA.setDescription(b ? "Switch to sound A" : "Sound A is playing");
    slotB.setDescription(b ? "Sound B is playing" : "Switch to sound B");
    // No tooltips of their own: the help table explains the slots.
    copy.setTitle(b ? "Copy sound B to slot A" : "Copy sound A to slot B");
    copy.setDescription("Replaces the other slot with the sound that is playing");
}

void AbControls::resized()
{
    const int s = juce::roundToInt(3.0f * scale);
    // The strip of `s` pixels at the bottom is left to the shadow that paint draws.
    const int h = std::max(getHeight() - s - 6, 0);
    const int w = getWidth() < 7 ? 0 : std::max(getWidth() - 6, 0);
    slotA.setBounds(3, 3, w / 2, h);
    // B takes the odd pixel: a width of 101 gives 95 to share, 47 for A and 48 for B, with no gap.
    slotB.setBounds(3 + w / 2, 3, w - w / 2, h);
}

void AbControls::paint(juce::Graphics& g)
{
    // Rounded as in resized, so card and chips agree. At scale 1 and height 30 the card spans 1 to
    // 26 and the chips 3 to 24.
    const int s = juce::roundToInt(3.0f * scale);
    const float ph = static_cast<float>(std::max(getHeight() - s, 0));
    const float w = static_cast<float>(std::max(getWidth() - 2, 0));
    const float h = std::max(ph - 2.0f, 0.0f);
    g.setColour(PaperStyle::ink.withAlpha(0.09f));
    g.fillRoundedRectangle(1.0f, 1.0f + 2.0f * scale, w, h, 4.0f * scale);
    g.setColour(PaperStyle::paper);
    g.fillRoundedRectangle(1.0f, 1.0f, w, h, 4.0f * scale);
    g.setColour(PaperStyle::ink.withAlpha(0.24f));
    g.drawRoundedRectangle(1.0f, 1.0f, w, h, 4.0f * scale, 1.0f);
}
} // namespace pomwick::ui
