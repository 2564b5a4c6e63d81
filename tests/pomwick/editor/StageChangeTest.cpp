// When two pictures of the stage look alike, so that the frame need not hand the stage a new one.
#include "pomwick/editor/StageChange.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace
{
using pomwick::stage::Input;
using pomwick::stage::Settings;
using pomwick::ui::looksAlike;

// Each row compares a default pair with a changed copy, and rows with a small and a larger step of
// one value bracket the tolerance: 0.2 units of x pass as alike, 0.5 do not, and for yaw the same
// holds for 0.1 and 0.5 degrees.
TEST(StageChange, SubPixelStepsLookAlikeVisibleOnesDoNot)
{
    struct Case
    {
        const char* what;
        // Takes both structures by reference, so one row can alter settings, input or both.
        std::function<void(Settings&, Input&)> change;
        bool alike;
    };
    const Case cases[] = {
        {"nothing", [](Settings&, Input&) {}, true},
        {"the cloud a fifth of a unit over", [](Settings& s, Input&) { s.parts[9].x += 0.2f; }, true},
        {"the cloud half a unit over", [](Settings& s, Input&) { s.parts[9].x += 0.5f; }, false},
        {"the wing turned a tenth of a degree", [](Settings& s, Input&) { s.parts[6].yaw += 0.1f; }, true},
        {"the wing turned half a degree", [](Settings& s, Input&) { s.parts[6].yaw += 0.5f; }, false},
        {"the head a degree round", [](Settings& s, Input&) { s.parts[7].rotation += 1.0f; }, false},
        {"the pencil hidden", [](Settings& s, Input&) { s.parts[8].visible = false; }, false},
        {"the object fading", [](Settings& s, Input&) { s.parts[2].opacity -= 0.01f; }, false},
        {"a broken value",
         [](Settings& s, Input&) { s.parts[3].y = std::numeric_limits<float>::quiet_NaN(); }, false},
        {"the clock, with the scene quiet", [](Settings&, Input& i) { i.time += 1.0f; }, true},
        {"the clock, with energy",
         [](Settings&, Input& i)
         {
             i.energy = 0.5f;
             i.time += 1.0f;
         },
         false},
        {"the clock, with energy but reduced motion",
         [](Settings&, Input& i)
         {
             i.energy = 0.5f;
             i.reduced = true;
             i.time += 1.0f;
         },
         false}, // reduced itself changed
        {"the look eased a hair", [](Settings&, Input& i) { i.lookX += 0.001f; }, true},
        {"the look moved", [](Settings&, Input& i) { i.lookX += 0.05f; }, false},
        {"a press", [](Settings&, Input& i) { i.press += 0.05f; }, false},
        {"the focus", [](Settings&, Input& i) { i.focus = 3; }, false},
        {"another object", [](Settings&, Input& i) { i.object = 4; }, false},
    };
    for (const auto& c : cases)
    {
        // Fresh defaults for every row keep one row's change from leaking into the next.
        Settings settings;
        Input input;
        auto changedSettings = settings;
        auto changedInput = input;
        c.change(changedSettings, changedInput);
        // The changed pair goes first and the untouched one second; streaming the row's name tells
        // which of the rows failed, as the loop carries on after a failure.
        EXPECT_EQ(looksAlike(changedSettings, changedInput, settings, input), c.alike) << c.what;
    }

    // Under reduced motion with energy up, the clock alone still moves nothing.
    Settings s;
    Input a;
    a.reduced = true;
    a.energy = 0.5f;
    // Copied after reduced and energy are set, so that time is the one difference between the two
    // inputs. In the table those fields differ from the defaults too, which is why this case
    // stands apart.
    Input b = a;
    b.time += 3.0f;
    EXPECT_TRUE(looksAlike(s, a, s, b));
}
} // namespace
