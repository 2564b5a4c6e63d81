#pragma once

#include "pomwick/editor/WaveStrings.h"
#include "pomwick/model/Observation.h"

#include <juce_graphics/juce_graphics.h>

#include <memory>

namespace pomwick::stage
{
class PaperStageView;
}

namespace pomwick::ui
{
// Holds the scene header's place until it comes: the title and maker line, the object's name, the
// Object/Wave blend picture, the Wave's name and the artwork notice, painted into the header image
// the stage shows, again only when something it shows changed.
class HeaderPlaceholder
{
public:
    // Renders the header image when its key changed; whether it did.
    bool refresh(stage::PaperStageView& view, const control::Observation& observation, int waveMenuId,
                 const juce::String& notice, juce::String& key);

private:
    void paintScene(juce::Graphics& g, const control::Observation& observation, int waveMenuId,
                    const juce::String& notice);

    std::shared_ptr<const Source> tracedSource;
    strings::Trace trace{};
};
} // namespace pomwick::ui
