/*
 * Checks how pointer travel becomes parameter values and how those writes are bracketed by
 * gestures. A recording parameter logs each call in order, and a ValueInteraction is driven by
 * hand through press, drag and release. Double-clicks take another path, in which a policy picks a
 * callback or a reset instead of starting a drag.
 */
#include "ovk/ui/interaction/ValueInteraction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ovk::ui;
using namespace ovk::ui::interaction;

namespace
{
// Records every call, for checking the gesture brackets.
class RecordingParameter : public kernel::IValueParameter
{
public:
    explicit RecordingParameter(float value, float defaultValue = 0.5f)
        : value_(value),
          default_(defaultValue)
    {
    }

    void beginGesture() override { calls.push_back("begin"); }
    // Stores the value as well as logging it, so later reads see what the drag wrote. The log uses
    // std::to_string, hence the six decimals in the expected strings.
    void setValueNormalized(float v) override
    {
        value_ = v;
        calls.push_back("set " + std::to_string(v));
        written.push_back(v);
    }
    void endGesture() override { calls.push_back("end"); }
    float getDefaultValueNormalized() const override { return default_; }
    float getValueNormalized() const override { return value_; }
    double convertToReal(float v) const override { return static_cast<double>(v) * 100.0; }
    float convertToNormalized(double real) const override { return static_cast<float>(real / 100.0); }

    std::vector<std::string> calls;
    std::vector<float> written;

private:
    float value_;
    float default_;
};

ValueInteractionConfig config(int pixels, int finePixels = 100)
{
    ValueInteractionConfig c;
    // The first number is the travel for the whole range in a normal drag, the second the travel
    // with the command modifier held.
    c.pixelsPerRange = {pixels, finePixels};
    return c;
}

constexpr kernel::ModSet none{};
constexpr kernel::ModSet command{1, 0, 0, 0};
} // namespace

TEST(ValueInteraction, DragMapsTravelOntoTheRange)
{
    struct Case
    {
        float press;
        int pixels;
        int perRange;
        kernel::ModSet mods;
        float expected;
    };
    // The value is the pressed one plus pixels / range, held within 0 and 1: 0.25 + 200 / 400 =
    // 0.75, and 0.25 - 200 / 400 ends at 0. With command the range is 100 pixels, so 25 pixels add
    // 0.25. A range of 0 still gives a valid result, one pixel covering it all.
    const Case cases[] = {
        {0.25f, 200, 400, none, 0.75f},  {0.25f, 400, 400, none, 1.0f}, {0.25f, -200, 400, none, 0.0f},
        {0.25f, 25, 400, command, 0.5f}, {0.0f, 1, 0, none, 1.0f},      {0.0f, 1, 1, none, 1.0f},
        {0.5f, -1, 2, none, 0.0f},
    };
    for (const auto& c : cases)
    {
        RecordingParameter p(c.press);
        ValueInteraction drag(p, {}, {}, config(c.perRange));
        drag.pointerDown(none, false);
        drag.pointerDrag(c.pixels, c.mods);
        // The press itself writes nothing; the single value comes from the drag.
        ASSERT_EQ(p.written.size(), 1u);
        EXPECT_FLOAT_EQ(p.written.back(), c.expected) << c.pixels << " px at " << c.perRange;
    }
}

TEST(ValueInteraction, SnapsNearTheTarget)
{
    // 6 pixels of 400 give 0.515, within 0.02 of the target, so it snaps to 0.5. 12 pixels give
    // 0.53, which is too far away and stays.
    for (const auto& [pixels, expected] : {std::pair{6, 0.5f}, std::pair{12, 0.53f}})
    {
        RecordingParameter p(0.5f);
        auto c = config(400);
        c.snap = true;
        c.snapTarget = 0.5f;
        c.snapDistance = 0.02f;
        ValueInteraction drag(p, {}, {}, c);
        drag.pointerDown(none, false);
        drag.pointerDrag(pixels, none);
        EXPECT_FLOAT_EQ(p.written.back(), expected);
    }
}

TEST(ValueInteraction, GestureOpensOnFirstDragOnly)
{
    // Declared outside the block because the interaction still calls the parameter when it is
    // destroyed.
    RecordingParameter p(0.5f);
    {
        ValueInteraction drag(p, {}, {}, config(400));
        drag.pointerDrag(10, none); // not pressed: ignored
        drag.pointerDown(none, false);
        // A press and release without a drag leaves no gesture, so a plain click does not touch
        // the parameter.
        drag.pointerUp();
        EXPECT_TRUE(p.calls.empty());

        drag.pointerDown(none, false);
        // Even a drag without travel opens the gesture and writes the value; the second one writes
        // again but does not open another.
        drag.pointerDrag(0, none);
        drag.pointerDrag(0, none);
        drag.pointerUp();
        EXPECT_EQ(p.calls, (std::vector<std::string>{"begin", "set 0.500000", "set 0.500000", "end"}));

        p.calls.clear();
        drag.pointerDown(none, false);
        drag.pointerDrag(40, none);
    }
    // Destruction closes the open gesture.
    EXPECT_EQ(p.calls, (std::vector<std::string>{"begin", "set 0.600000", "end"}));
}

TEST(ValueInteraction, DoubleClickFollowsThePolicy)
{
    RecordingParameter p(0.9f, 0.25f);
    RecordingParameter other(0.9f, 0.75f);
    int first = 0;
    int second = 0;
    int callback = 0;

    struct Case
    {
        int kind;
        ResetVariant reset;
        std::vector<std::string> ownCalls;
        std::vector<std::string> otherCalls;
        int first, second, callback;
    };
    // A ParameterReset without a target acts on the dragged parameter. It writes its own value
    // when the flag is true, here 0.4, and otherwise the target's default: 0.25 for p, 0.75 for
    // other. NoReset and the unlisted kind 2 do nothing.
    const Case cases[] = {
        {InteractionPolicy::firstCallback, NoReset{}, {}, {}, 1, 0, 0},
        {InteractionPolicy::secondCallback, NoReset{}, {}, {}, 0, 1, 0},
        {InteractionPolicy::reset, NoReset{}, {}, {}, 0, 0, 0},
        {InteractionPolicy::reset, CallbackReset{[&] { ++callback; }}, {}, {}, 0, 0, 1},
        {InteractionPolicy::reset, ParameterReset{}, {"begin", "set 0.250000", "end"}, {}, 0, 0, 0},
        {InteractionPolicy::reset,
         ParameterReset{nullptr, 0.4f, true},
         {"begin", "set 0.400000", "end"},
         {},
         0,
         0,
         0},
        {InteractionPolicy::reset,
         ParameterReset{&other, 0.0f, false},
         {},
         {"begin", "set 0.750000", "end"},
         0,
         0,
         0},
        {2, ParameterReset{}, {}, {}, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        p.calls.clear();
        other.calls.clear();
        // The lambdas refer to these counters, so they are cleared before each case.
        first = second = callback = 0;
        InteractionPolicy policy;
        policy.kind = c.kind;
        policy.first = [&] { ++first; };
        policy.second = [&] { ++second; };
        policy.resetVariant = c.reset;
        ValueInteraction drag(p, std::move(policy), {}, config(400));
        drag.pointerDown(none, true);
        // A double-click does not count as a press, so moving the pointer afterwards starts no
        // drag.
        EXPECT_FALSE(drag.isPressed());
        EXPECT_EQ(p.calls, c.ownCalls) << c.kind;
        EXPECT_EQ(other.calls, c.otherCalls) << c.kind;
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
        EXPECT_EQ(callback, c.callback);
    }
}
