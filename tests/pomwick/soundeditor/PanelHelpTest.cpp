/*
 * Collects component ids from every header tab into one map, then checks their help; the minimum
 * count catches a walk that found too little.
 */
#include "HelpWalk.h"
#include "SoundPanelFixture.h"

#include <gtest/gtest.h>

TEST_F(SoundPanelFixture, EveryIdThePanelCreatesHasHelpOrIsKnownToHaveNone)
{
    std::map<juce::String, juce::Component*> ids;
    for (const auto tab : pomwick::ui::SoundPanel::headerOrder)
    {
        panel->select(tab);
        help_walk::collect(*panel, ids);
    }
    ASSERT_GT(ids.size(), 40u);
    help_walk::expectHelp(ids, help_walk::panelWithoutHelp);
}
