/*
 * Answers the focus system's questions about Tab order by taking JUCE's list for a container and
 * moving the chips behind an anchor. Next and previous both go through step(), which rebuilds the
 * list on each call, so components that were shown, hidden or replaced since the last Tab are
 * taken into account. The two callbacks supply the chips and the anchor afresh each time.
 */
#include "pomwick/editor/SceneFocusOrder.h"

#include <algorithm>

namespace pomwick::ui
{
SceneFocusOrder::SceneFocusOrder(std::function<std::vector<juce::Component*>()> c,
                                 std::function<juce::Component*()> a)
    : chips(std::move(c)),
      anchor(std::move(a))
{
}

SceneFocusOrder::~SceneFocusOrder() = default;

std::vector<juce::Component*> SceneFocusOrder::reordered(std::vector<juce::Component*> stops,
                                                         const std::vector<juce::Component*>& chips,
                                                         const juce::Component* anchor)
{
    // A null or absent anchor is not found, and the list goes back unchanged.
    const auto at = std::find(stops.begin(), stops.end(), anchor);
    if (at == stops.end())
        return stops;
    std::vector<juce::Component*> moved;
    // The order comes from chips, not from stops, and a chip that JUCE did not list is left out
    // rather than made focusable.
    for (auto* chip : chips)
        if (std::find(stops.begin(), stops.end(), chip) != stops.end())
            moved.push_back(chip);
    const auto isMoved = [&moved](juce::Component* c)
    { return std::find(moved.begin(), moved.end(), c) != moved.end(); };
    // Erasing invalidates the earlier iterator, so the anchor is searched for again. It must not
    // be a chip itself, or it would be erased too. With anchor S and chips c, d, the list c, A, S,
    // B, d becomes A, S, c, d, B.
    stops.erase(std::remove_if(stops.begin(), stops.end(), isMoved), stops.end());
    stops.insert(std::find(stops.begin(), stops.end(), anchor) + 1, moved.begin(), moved.end());
    return stops;
}

std::vector<juce::Component*> SceneFocusOrder::getAllComponents(juce::Component* parent)
{
    // Unset callbacks count as no chips and no anchor, which leaves JUCE's order.
    return reordered(juce::KeyboardFocusTraverser().getAllComponents(parent),
                     chips ? chips() : std::vector<juce::Component*>{}, anchor ? anchor() : nullptr);
}

juce::Component* SceneFocusOrder::getDefaultComponent(juce::Component* parent)
{
    const auto all = getAllComponents(parent);
    return all.empty() ? nullptr : all.front();
}

juce::Component* SceneFocusOrder::step(juce::Component* current, int direction)
{
    if (current == nullptr)
        return nullptr;
    // From the container itself (the editor has the focus) Tab goes to its first stop, as it went
    // before the editor kept Tab inside itself.
    auto* container = current->isKeyboardFocusContainer() ? current : current->findKeyboardFocusContainer();
    // With no enclosing focus container there is no list to step through.
    if (container == nullptr)
        return nullptr;
    const auto all = getAllComponents(container);
    if (all.empty())
        return nullptr;
    const auto at = std::find(all.begin(), all.end(), current);
    // The container is not in its own list, so from there forward enters at the first stop and
    // backward at the last.
    if (at == all.end())
        return direction > 0 ? all.front() : all.back();
    // Signed arithmetic, so stepping back from the first stop gives -1 and not a huge index; past
    // either end the answer is null, without wrapping round.
    const auto index = at - all.begin() + direction;
    if (index < 0 || index >= static_cast<std::ptrdiff_t>(all.size()))
        return nullptr;
    return all[static_cast<std::size_t>(index)];
}

juce::Component* SceneFocusOrder::getNextComponent(juce::Component* current)
{
    return step(current, 1);
}

juce::Component* SceneFocusOrder::getPreviousComponent(juce::Component* current)
{
    return step(current, -1);
}
} // namespace pomwick::ui
