/*
 * Turns pointer events into parameter changes, each bracketed by a begin and an end of gesture. A
 * press records the starting value, drags compute from that value, and the release closes the
 * gesture. A double click takes a separate path, where the policy picks a callback or a reset.
 */
#include "ovk/ui/interaction/ValueInteraction.h"

#include <algorithm>
#include <cmath>

namespace ovk::ui::interaction
{
// Brackets one change: begins on construction, ends on destruction.
class ValueInteraction::Gesture
{
public:
    explicit Gesture(kernel::IValueParameter& parameter) : parameter_(parameter)
    {
        parameter_.beginGesture();
    }
    ~Gesture() { parameter_.endGesture(); }

    Gesture(const Gesture&) = delete;
    Gesture& operator=(const Gesture&) = delete;

private:
    kernel::IValueParameter& parameter_;
};

ValueInteraction::ValueInteraction(kernel::IValueParameter& parameter, InteractionPolicy policy,
                                   kernel::FormatSpec spec, ValueInteractionConfig config)
    : parameter_(parameter),
      policy_(std::move(policy)),
      spec_(std::move(spec)),
      config_(config)
{
}

ValueInteraction::~ValueInteraction()
{
    // Ends a drag that is still open, so the parameter must outlive this object.
    gesture_.reset();
}

void ValueInteraction::pointerDown(kernel::ModSet, bool doubleClick)
{
    if (!doubleClick)
    {
        // Drags measure from this value, so rounding doesn't build up and travelling back returns
        // to the start.
        pressValue_ = parameter_.getValueNormalized();
        pressed_ = true;
        return;
    }

    switch (policy_.kind)
    {
    case InteractionPolicy::firstCallback:
        if (policy_.first)
            policy_.first();
        break;
    case InteractionPolicy::reset:
        applyDoubleClick();
        break;
    case InteractionPolicy::secondCallback:
        if (policy_.second)
            policy_.second();
        break;
    default:
        break;
    }
}

void ValueInteraction::pointerDrag(int pixels, kernel::ModSet mods)
{
    if (!pressed_)
        return;
    // Opened by the first drag, so a click without movement leaves no empty gesture.
    if (gesture_ == nullptr)
        gesture_ = std::make_unique<Gesture>(parameter_);

    // With 400 pixels per range, a press at 0.5 dragged by 100 gives 0.75; with the command flag
    // and 100 per range the same drag stops at 1. Settings below 2 count as 1, which also avoids
    // dividing by zero.
    const int configured = config_.pixelsPerRange[mods.command != 0 ? 1 : 0];
    const float perRange = configured < 2 ? 1.0f : static_cast<float>(configured);
    float v = std::clamp(pressValue_ + static_cast<float>(pixels) / perRange, 0.0f, 1.0f);
    if (config_.snap && std::abs(v - config_.snapTarget) <= config_.snapDistance)
        v = config_.snapTarget;
    parameter_.setValueNormalized(v);
}

void ValueInteraction::pointerUp()
{
    gesture_.reset();
    pressed_ = false;
}

void ValueInteraction::applyDoubleClick()
{
    std::visit(
        [this](auto& reset)
        {
            using T = std::decay_t<decltype(reset)>;
            if constexpr (std::is_same_v<T, CallbackReset>)
            {
                if (reset.reset)
                    reset.reset();
            }
            else if constexpr (std::is_same_v<T, ParameterReset>)
            {
                // The reset brackets its own change, as the target may be another parameter than
                // the dragged one.
                auto& target = reset.target != nullptr ? *reset.target : parameter_;
                const float defaultValue = target.getDefaultValueNormalized();
                target.beginGesture();
                target.setValueNormalized(reset.useValue ? reset.value : defaultValue);
                target.endGesture();
            }
        },
        policy_.resetVariant);
}
} // namespace ovk::ui::interaction
