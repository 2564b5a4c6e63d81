/*
 * Gives each scene action its clickable area and applies keyboard steps to the balance. Header
 * areas come from the resolved layout in component pixels and only need rounding, while the
 * stage's areas start as design rectangles and pass through the caller's mapping. The resulting
 * array is indexed by the action's numeric value, which is how the targets read it.
 */
#include "pomwick/editor/SceneActionPlacement.h"

#include "pomwick/core/PomwickProcessor.h"

namespace pomwick::ui
{
juce::Rectangle<float> sceneActionDesignArea(SceneAction action)
{
    switch (action)
    {
    case SceneAction::chooseObject:
        return {157.0f, 93.5f, 170.0f, 35.0f};
    case SceneAction::chooseWave:
        return {1000.0f, 93.5f, 170.0f, 35.0f};
    case SceneAction::nextWave:
        return {1044.0f, 152.0f, 82.0f, 70.0f};
    case SceneAction::objectWave:
        return {442.0f, 96.0f, 420.0f, 47.0f};
    default:
        return {};
    }
}

std::array<juce::Rectangle<int>, sceneActionCount>
sceneActionAreas(const PrimaryHeaderLayout& layout,
                 const std::function<juce::Rectangle<int>(juce::Rectangle<float>)>& fromDesign)
{
    const auto whole = [](juce::Rectangle<float> r)
    {
        return juce::Rectangle<int>(juce::roundToInt(r.getX()), juce::roundToInt(r.getY()),
                                    juce::roundToInt(r.getWidth()), juce::roundToInt(r.getHeight()));
    };
    std::array<juce::Rectangle<int>, sceneActionCount> areas{};
    // The order must match actions 0 to 5, from choosePreset to settings, because the loop uses
    // the position as the action's index.
    const std::array header{layout.preset, layout.previous, layout.next,
                            layout.open,   layout.save,     layout.settings};
    for (std::size_t i = 0; i < header.size(); ++i)
        areas[i] = whole(header[i]);

    // Index 10 is randomSound, which lies outside the run of header actions above.
    areas[10] = whole(layout.cloudTarget());
    // Without a mapping these four areas stay empty, and empty areas hide their targets.
    for (const auto a :
         {SceneAction::chooseObject, SceneAction::chooseWave, SceneAction::nextWave, SceneAction::objectWave})
        if (fromDesign)
            areas[static_cast<std::size_t>(a)] = fromDesign(sceneActionDesignArea(a));
    return areas;
}

void stepBalance(PomwickProcessor& processor, std::optional<UiEditTransaction>& pointerEdit, int step)
{
    if (!processor.patch().waveLayer)
        return;
    // The step is subtracted because the parameter falls toward the Wave: a step of 10 takes 0.50
    // to 0.49, and the clamp stops it at either end.
    const float v =
        std::clamp(processor.parameter("balance") - static_cast<float>(step) / 1000.0f, 0.0f, 1.0f);
    // While a pointer edit exists no second transaction is begun; if that edit is no longer
    // active, the step is dropped.
    if (pointerEdit)
    {
        if (pointerEdit->active)
            pointerEdit->preview("balance", v);
        return;
    }
    auto edit = UiEditTransaction::begin(processor);
    edit.preview("balance", v);
    edit.commit();
}
} // namespace pomwick::ui
