#include "pomwick/help/HelpLookup.h"
#include "pomwick/help/HelpTexts.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using pomwick::help::control;

TEST(HelpLookup, IdsFindTheirOwnRowBeforeTheEffectRules)
{
    struct Case
    {
        std::string_view id;
        std::string_view text;
    };
    const Case cases[] = {
        {"sketch-tool-0", "Chalk: draw on the board; drag with Shift or Alt held, or with the middle button, "
                          "to move the drawing"},
        {"sound-placement", "Pop these controls out into their own window"},
        {"modRoute4Depth", "Route 4: how far it moves it"},
        {"fxLevel", "Level after the room effect"},
        // Its own row, although "fxEnabled" would match no rule and "fxSpace" none either.
        {"fxEnabled", "Switch the room effect on or off"},
        {"fx-detail-page", "Switch between the effect's main and extra settings"},
        // The effect rules, in their order.
        {"fxDelay2On", "Switch this effect on or off"},
        {"fxCrushHold", "Holds each sample longer for a grittier tone"},
        {"fxDelayPingPong", "Echoes alternate left and right"},
        {"fxCompThreshold", "Level above which the compressor acts"},
        {"fxDelayTime", "Time between echoes"},
        {"fxFlangerMix", "Balance of dry and effected sound"},
        {"fxCompAttack", "How quickly it reacts to loud parts"},
        // IDs that are not effect parameters get no rule.
        {"delayTime", ""},
        {"bodyOn", ""},
        {"xfxDelayTime", ""},
        // Case matters for the ID and the suffix alike.
        {"BodyAttack", ""},
        {"fxDelayon", ""},
        {"fx", ""},
        {"", ""},
        {"unknown-control", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(control(c.id), c.text) << c.id;
}

TEST(HelpLookup, EveryRowIsReachedAndEveryTextIsOneSentence)
{
    std::set<std::string_view> ids;
    for (const auto& row : pomwick::help::controls)
    {
        EXPECT_TRUE(ids.insert(row.id).second) << "a second row for " << row.id;
        EXPECT_EQ(control(row.id), row.text) << row.id;
        EXPECT_FALSE(row.text.empty()) << row.id;
        EXPECT_NE(row.text.back(), '.') << row.id;
    }
    EXPECT_EQ(ids.size(), 128u);
    EXPECT_EQ(pomwick::help::effectControls.size(), 17u);
    EXPECT_EQ(pomwick::help::unnamed.size(), 4u);

    // Every rule is reachable: an effect ID made of its suffix alone is explained by it, unless an
    // earlier rule's suffix also ends it.
    for (std::size_t i = 0; i < pomwick::help::effectControls.size(); ++i)
    {
        const auto& rule = pomwick::help::effectControls[i];
        const auto id = "fxModule" + std::string(rule.suffix);
        EXPECT_EQ(control(id), rule.text) << id;
    }
}

TEST(HelpLookup, TheTablesKeepTheirFirstAndLastRows)
{
    const auto& rows = pomwick::help::controls;
    EXPECT_EQ(rows.front().id, "controls-disclosure");
    EXPECT_EQ(rows.front().text, "Show or hide the sound controls under the scene");
    EXPECT_EQ(rows.back().id, "fxLevel");
    EXPECT_EQ(rows[24].id, "sound-close");
    EXPECT_EQ(rows[25].id, "bodyAttack");
    EXPECT_EQ(pomwick::help::effectControls.front().suffix, "PingPong");
    EXPECT_EQ(pomwick::help::effectControls.back().suffix, "On");
    EXPECT_EQ(pomwick::help::unnamed[0].label, "More v");
    EXPECT_EQ(pomwick::help::unnamed[3].text, "How much of the recording this graph shows");
}
