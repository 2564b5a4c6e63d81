/*
 * Checks the name and range text that xyDestination gives for a sample of target numbers,
 * including some beyond both ends.
 */
#include "pomwick/soundeditor/XyDestinations.h"

#include <gtest/gtest.h>

TEST(XyDestinations, TargetsReadTheirRowAndOutOfRangeValuesTheNearestEnd)
{
    struct Case
    {
        int target;
        std::string_view name;
        std::string_view range;
    };
    // Clamping shows at both ends: 12 and 99 expect the text of 11, -1 that of 0.
    const Case cases[] = {
        {0, "Preset default", "Preset range"},     {2, "Object / Wave blend", "+/-50% Object share"},
        {3, "Wave cutoff", "+/-5 oct; filter on"}, {9, "FX Character", "+/-50%; FX on, Perform"},
        {11, "Utility level", "+/-100% level"},    {12, "Utility level", "+/-100% level"},
        {99, "Utility level", "+/-100% level"},    {-1, "Preset default", "Preset range"},
    };
    for (const Case& c : cases)
    {
        // Three cases share the same texts, so only the target tells which one failed.
        SCOPED_TRACE(c.target);
        EXPECT_EQ(pomwick::xyDestination(c.target).name, c.name);
        EXPECT_EQ(pomwick::xyDestination(c.target).range, c.range);
    }
}
