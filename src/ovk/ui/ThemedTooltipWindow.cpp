/*
 * Sizes, places and paints tooltips from a theme, and lets the window's periodic search for a tip
 * rest while the pointer is idle. JUCE asks the look for bounds and then for painting; both build
 * the text through the same layout method, so measuring and drawing use one font. With a parent,
 * its mouse events reach the waker, which starts the search timer and counts down to stopping it.
 * Without one, JUCE's own listener and timer stay as they are.
 */
#include "ovk/ui/ThemedTooltipWindow.h"

#include "ovk/ui/InputWake.h"
#include "ovk/ui/adapters/UiThemeKernelAdapter.h"

#include <algorithm>
#include <cmath>

namespace ovk::ui
{
namespace
{
constexpr kernel::TextRole tooltipTextRole = 9;
constexpr float outlineAlpha = 0.35f;
} // namespace

struct ThemedTooltipWindow::Impl
{
    class LookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        explicit LookAndFeel(const UiThemeResolved& theme)
            : theme_(theme),
              snapshot_(adapters::makeKernelThemeSnapshot(theme, 0))
        {
        }

        juce::TextLayout layout(const juce::String& text, float wrapWidth) const
        {
            const auto m = UiTooltips::metrics(scale_, theme_);
            juce::AttributedString string;
            string.setJustification(juce::Justification::topLeft);
            string.append(text, adapters::makeFont(snapshot_, tooltipTextRole, scale_ * m.textSizeFactor),
                          theme_.palette[palette::text]);
            juce::TextLayout result;
            result.createLayoutWithBalancedLineLengths(string, wrapWidth);
            return result;
        }

        juce::Rectangle<int> getTooltipBounds(const juce::String& text, juce::Point<int> pointer,
                                              juce::Rectangle<int> area) override
        {
            const auto m = UiTooltips::metrics(scale_, theme_);
            // At scale 1 with the default metrics, an area 600 wide gives 600 x 0.34 = 204, while
            // 1920 gives 652.8 and is cut to 240. The inner max keeps the upper limit from falling
            // below the lower, which std::clamp requires.
            const float wrap = std::clamp(static_cast<float>(area.getWidth()) * m.wrapFraction,
                                          m.minWrapWidth, std::max(m.minWrapWidth, m.maxWrapWidth));
            const auto tip = layout(text, wrap);
            const int padX = juce::roundToInt(m.padX);
            const int padY = juce::roundToInt(m.padY);
            const int w = static_cast<int>(std::ceil(tip.getWidth())) + 2 * padX;
            const int h = static_cast<int>(std::ceil(tip.getHeight())) + 2 * padY;

            const int offsetX = juce::roundToInt(m.pointerOffsetX);
            const int offsetY = juce::roundToInt(m.pointerOffsetY);
            // The tip opens towards the roomier side: right of the pointer in the left half, left
            // of it in the right half. In an area from 0 to 1000 with offset 14, a pointer at 300
            // puts a tip 120 wide at 314, and one at 900 puts it at 766.
            const int x = pointer.x <= area.getX() + area.getWidth() / 2 ? pointer.x + offsetX
                                                                         : pointer.x - w - offsetX;
            const int y = pointer.y <= area.getY() + area.getHeight() / 2 ? pointer.y + offsetY
                                                                          : pointer.y - h - offsetY;

            const int g = juce::roundToInt(m.margin);
            const auto usable =
                juce::Rectangle<int>(area.getX() + g, area.getY() + g, std::max(0, area.getWidth() - 2 * g),
                                     std::max(0, area.getHeight() - 2 * g));
            // Cutting the size to the usable area first leaves a valid range for the position.
            // With a margin of 2 in an area 1000 wide, a tip 120 wide can start between 2 and 878.
            const int width = std::min(w, usable.getWidth());
            const int height = std::min(h, usable.getHeight());
            const int cx = std::max(usable.getX(), std::min(x, usable.getRight() - width));
            const int cy = std::max(usable.getY(), std::min(y, usable.getBottom() - height));
            return {cx, cy, width, height};
        }

        void drawTooltip(juce::Graphics& g, const juce::String& text, int width, int height) override
        {
            const auto m = UiTooltips::metrics(scale_, theme_);
            // The half-pixel inset leaves room for the outline, which is centred on the path: a
            // stroke 0.9 wide reaches 0.45 outwards.
            const juce::Rectangle<float> box(0.5f, 0.5f, static_cast<float>(std::max(width - 1, 0)),
                                             static_cast<float>(std::max(height - 1, 0)));
            juce::Path path;
            path.addRoundedRectangle(box, theme_.radii[0] * m.cornerRadiusFactor);

            juce::DropShadow(theme_.palette[palette::shadow].withAlpha(m.shadowAlpha),
                             juce::roundToInt(m.shadowRadius), {0, juce::roundToInt(m.shadowOffsetY)})
                .drawForPath(g, path);
            g.setColour(theme_.palette[palette::tooltipBackground]);
            g.fillPath(path);
            g.setColour(theme_.palette[palette::outline].withAlpha(outlineAlpha));
            g.strokePath(path, juce::PathStrokeType(theme_.strokes[0]));

            const float padX = static_cast<float>(juce::roundToInt(m.padX));
            const float padY = static_cast<float>(juce::roundToInt(m.padY));
            // Takes off the same rounded padding that getTooltipBounds added, so an uncut box
            // wraps at the measured width rounded up. The minimum keeps a very narrow box from
            // wrapping at zero or less.
            const auto tip = layout(text, std::max(static_cast<float>(width) - 2.0f * padX, m.minTextWidth));
            tip.draw(g, {padX + 0.5f, padY + 0.5f, std::max(box.getWidth() - 2.0f * padX, 0.0f),
                         std::max(box.getHeight() - 2.0f * padY, 0.0f)});
        }

    private:
        UiThemeResolved theme_;
        kernel::ThemeSnapshot snapshot_;
        float scale_ = 1.0f;
    };

    // Starts the window's looks at each pointer event in the parent and stops them a while after
    // the last.
    class Waker : private juce::Timer
    {
    public:
        // The looks must outlast the tip's delay, or they would stop before the tip is due: a
        // delay of 700 ms keeps them going for 1700 ms after the last event.
        Waker(juce::Timer& looks, int delayMs) : looks_(looks), sleepAfterMs_(delayMs + 1000) {}
        ~Waker() override { stopTimer(); }

        InputWake pointer{[this] { wake(); }};

    private:
        void wake()
        {
            // A running look keeps its pace: restarting it at every move would hold it off.
            if (!looks_.isTimerRunning())
                looks_.startTimer(lookMs);
            startTimer(sleepAfterMs_);
        }
        void timerCallback() override
        {
            stopTimer();
            looks_.stopTimer();
        }

        static constexpr int lookMs = 123; // JUCE's pace
        juce::Timer& looks_;
        const int sleepAfterMs_;
    };

    Impl(const UiThemeResolved& theme, juce::Timer& looks, int delayMs) : look(theme), waker(looks, delayMs)
    {
    }

    LookAndFeel look;
    Waker waker;
    // Becomes null if the parent is destroyed first, so the destructor does not touch a dead
    // component.
    juce::Component::SafePointer<juce::Component> parent;
};

namespace
{
// JUCE's tooltip window looks for a tip from a timer that is a private base of it: only a C-style
// cast reaches it.
juce::Timer& looksOf(juce::TooltipWindow& window)
{
    return (juce::Timer&)window; // NOLINT
}
} // namespace

ThemedTooltipWindow::ThemedTooltipWindow(juce::Component* parent, const UiThemeResolved& theme, int delayMs)
    : juce::TooltipWindow(parent, delayMs),
      impl_(std::make_unique<Impl>(theme, looksOf(*this), delayMs))
{
    setOpaque(false);
    setLookAndFeel(&impl_->look);
    // A timer that is not running after the base constructor means JUCE started no looks, so there
    // is nothing to take over.
    if (parent != nullptr && looksOf(*this).isTimerRunning())
    {
        // The parent's events replace the global ones: JUCE's own handlers (a press or the wheel
        // dismisses the tip) hear them, and the waker starts the looks.
        juce::Desktop::getInstance().removeGlobalMouseListener(this);
        looksOf(*this).stopTimer();
        impl_->parent = parent;
        parent->addMouseListener(this, true);
        parent->addMouseListener(&impl_->waker.pointer, true);
    }
}

ThemedTooltipWindow::~ThemedTooltipWindow()
{
    if (auto* parent = impl_->parent.getComponent())
    {
        parent->removeMouseListener(&impl_->waker.pointer);
        parent->removeMouseListener(this);
    }
    // The component must let go of the look before impl_ destroys it, and the listeners above must
    // be off first because one of them lives in the waker.
    setLookAndFeel(nullptr);
    impl_.reset();
}

bool ThemedTooltipWindow::looking()
{
    return looksOf(*this).isTimerRunning();
}

juce::LookAndFeel& ThemedTooltipWindow::themedLook()
{
    return impl_->look;
}

juce::TextLayout ThemedTooltipWindow::layoutTip(const juce::String& text, float wrapWidth) const
{
    return impl_->look.layout(text, wrapWidth);
}
} // namespace ovk::ui
