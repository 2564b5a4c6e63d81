#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace pomwick::ui
{
// The editor's Tab order: JUCE's own (the scene's targets in their actions' order, then the sound
// editor's controls), except that the header's chips follow the target they sit beside ("Settings"),
// although they are components of their own outside the targets' holder.
class SceneFocusOrder : public juce::ComponentTraverser
{
public:
    // `chips` gives the chips in their Tab order; `anchor` the component they follow.
    SceneFocusOrder(std::function<std::vector<juce::Component*>()> chips,
                    std::function<juce::Component*()> anchor);
    ~SceneFocusOrder() override;

    juce::Component* getDefaultComponent(juce::Component* parent) override;
    juce::Component* getNextComponent(juce::Component* current) override;
    juce::Component* getPreviousComponent(juce::Component* current) override;
    std::vector<juce::Component*> getAllComponents(juce::Component* parent) override;

    // JUCE's order of `stops` with the chips among them moved right after the anchor (where the
    // anchor is not among them, the order is left as it is).
    static std::vector<juce::Component*> reordered(std::vector<juce::Component*> stops,
                                                   const std::vector<juce::Component*>& chips,
                                                   const juce::Component* anchor);

private:
    juce::Component* step(juce::Component* current, int direction);

    std::function<std::vector<juce::Component*>()> chips;
    std::function<juce::Component*()> anchor;
};
} // namespace pomwick::ui
