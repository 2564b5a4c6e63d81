#pragma once

#include "ovk/ui/kernel/ReadoutValue.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace ovk::ui::interaction
{
struct ValueInteractionConfig
{
    // Pixels of travel for the whole range, without and with the modifier set's command flag.
    std::array<int, 2> pixelsPerRange{400, 100};
    float wheelStep = 0.01f;
    float fineWheelStep = 0.002f;
    double velocity = 1.0;
    bool snap = false;
    float snapTarget = 0.5f;
    float snapDistance = 0.0f;
};

struct NoReset
{
};

struct CallbackReset
{
    std::function<void()> reset;
};

struct ParameterReset
{
    // Null means the interaction's own parameter.
    kernel::IValueParameter* target = nullptr;
    float value = 0.0f;
    // False resets to the target's default.
    bool useValue = false;
};

using ResetVariant = std::variant<NoReset, CallbackReset, ParameterReset>;

// What a double click does.
struct InteractionPolicy
{
    enum Kind : int
    {
        firstCallback = 0,
        reset = 1,
        secondCallback = 3,
    };

    int kind = reset;
    std::function<void()> first;
    ResetVariant resetVariant;
    std::function<void()> second;
    std::optional<std::string> text;
};

// Vertical drag onto a normalised value: the first drag after a press opens one gesture, the release
// closes it; the value follows the travel since the press, limited to 0..1.
class ValueInteraction
{
public:
    ValueInteraction(kernel::IValueParameter& parameter, InteractionPolicy policy, kernel::FormatSpec spec,
                     ValueInteractionConfig config);
    ~ValueInteraction();

    ValueInteraction(const ValueInteraction&) = delete;
    ValueInteraction& operator=(const ValueInteraction&) = delete;

    void pointerDown(kernel::ModSet mods, bool doubleClick);
    // Signed travel since the press, positive to increase.
    void pointerDrag(int pixels, kernel::ModSet mods);
    void pointerUp();
    void applyDoubleClick();

    bool isPressed() const { return pressed_; }
    bool isGestureOpen() const { return gesture_ != nullptr; }
    const kernel::FormatSpec& formatSpec() const { return spec_; }

private:
    class Gesture;

    kernel::IValueParameter& parameter_;
    InteractionPolicy policy_;
    kernel::FormatSpec spec_;
    ValueInteractionConfig config_;
    std::unique_ptr<Gesture> gesture_;
    float pressValue_ = 0.0f;
    bool pressed_ = false;
};
} // namespace ovk::ui::interaction
