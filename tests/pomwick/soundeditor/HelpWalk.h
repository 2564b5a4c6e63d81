#pragma once

#include "pomwick/controls/Field.h"
#include "pomwick/help/HelpFor.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <set>

// Every component with an ID under a root, and the check that each shows help when the pointer rests
// on it, unless it is one of those known to have none.
namespace help_walk
{
// The IDs of the sound panel's parts that have no help of their own: the panel and its page areas,
// the Effects page's status line, the readouts that show the parameter being edited, the graphs and
// the sample view's boundary handles (each names its parameter in the active readout while dragged).
inline const std::set<juce::String> panelWithoutHelp{
    "native-sound-panel",     "effects-editor",           "gesture-editor",         "modulation-editor",
    "performance-editor",     "utility-editor",           "workshop-options-panel", "fx-instance-status",
    "editor-active-readout",  "body-filter-readout",      "workshop-envelope",      "sample-seam-graph",
    "sample-tuning-graph",    "sample-start-handle",      "sample-end-handle",      "sample-fade-in-handle",
    "sample-fade-out-handle", "object-loop-start-handle", "object-loop-end-handle",
};

inline void collect(juce::Component& parent, std::map<juce::String, juce::Component*>& found)
{
    for (auto* child : parent.getChildren())
    {
        if (const auto id = child->getComponentID(); id.isNotEmpty())
            found.emplace(id, child);
        collect(*child, found);
    }
}

// What the pointer resting on it shows: its own tooltip, its help, or a parent's. A Field shows its
// help over its slider, which carries the parameter's ID or the Field's own tooltip.
inline bool explains(juce::Component& component)
{
    if (auto* field = dynamic_cast<pomwick::ui::Field*>(&component))
        return pomwick::ui::helpFor(field->slider()).isNotEmpty();
    return pomwick::ui::helpFor(component).isNotEmpty();
}

inline void expectHelp(const std::map<juce::String, juce::Component*>& ids,
                       const std::set<juce::String>& without)
{
    for (const auto& [id, component] : ids)
    {
        if (without.contains(id))
            EXPECT_FALSE(explains(*component)) << id << " has help now: take it off the list";
        else
            EXPECT_TRUE(explains(*component)) << id << " has no help";
    }
}
} // namespace help_walk
