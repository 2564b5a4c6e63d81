#include "SoundPanelFixture.h"
#include "pomwick/controls/Field.h"
#include "pomwick/help/HelpFor.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace
{
// Components with an ID whose help is none: the Effects page's area and status line, the readouts
// that show the parameter being edited, the graphs and the sample view's boundary handles (each
// names its parameter in the active readout while it is dragged).
const std::set<juce::String> withoutHelp{
    "effects-editor",         "fx-instance-status",    "editor-active-readout",  "body-filter-readout",
    "workshop-envelope",      "sample-seam-graph",     "sample-tuning-graph",    "sample-start-handle",
    "sample-end-handle",      "sample-fade-in-handle", "sample-fade-out-handle", "object-loop-start-handle",
    "object-loop-end-handle",
};

void collectIds(juce::Component& parent, std::map<juce::String, juce::Component*>& found)
{
    for (auto* child : parent.getChildren())
    {
        if (const auto id = child->getComponentID(); id.isNotEmpty())
            found.emplace(id, child);
        collectIds(*child, found);
    }
}

// What the pointer resting on it shows: its own tooltip, its help, or a parent's. A Field shows its
// help over its slider, which carries the parameter's ID or the Field's own tooltip.
bool explainsItself(juce::Component& component)
{
    if (auto* field = dynamic_cast<pomwick::ui::Field*>(&component))
        return pomwick::ui::helpFor(field->slider()).isNotEmpty();
    return pomwick::ui::helpFor(component).isNotEmpty();
}
} // namespace

TEST_F(SoundPanelFixture, EveryIdThePanelCreatesHasHelpOrIsKnownToHaveNone)
{
    std::map<juce::String, juce::Component*> ids;
    for (const auto tab : pomwick::ui::SoundPanel::headerOrder)
    {
        panel->select(tab);
        collectIds(*panel, ids);
    }
    ASSERT_GT(ids.size(), 40u);
    for (const auto& [id, component] : ids)
    {
        if (withoutHelp.contains(id))
            EXPECT_FALSE(explainsItself(*component)) << id << " has help now: take it off the list";
        else
            EXPECT_TRUE(explainsItself(*component)) << id << " has no help";
    }
}
