/*
 * Holds the table of XY pad destinations, whose row order is the meaning of a target value.
 */
#include "pomwick/soundeditor/XyDestinations.h"

#include <algorithm>

namespace pomwick
{
const std::array<XyDestination, 12> xyDestinations{{
    {"Preset default", "Preset range"},
    {"Off", "No movement"},
    {"Object / Wave blend", "+/-50% Object share"},
    {"Wave cutoff", "+/-5 oct; filter on"},
    {"Utility cutoff", "+/-5 oct; filter on"},
    {"Object position", "Selected region"},
    {"Object texture", "+/-100% texture"},
    {"Wave pitch", "+/-12 semitones"},
    {"Object pitch", "+/-12 semitones"},
    {"FX Character", "+/-50%; FX on, Perform"},
    {"FX Space", "+/-50%; FX on, Perform"},
    {"Utility level", "+/-100% level"},
}};

const XyDestination& xyDestination(int target)
{
    // Clamped as an int before the cast, since a negative value would otherwise become a huge
    // index: -3 gives row 0, 12 gives row 11.
    return xyDestinations[static_cast<std::size_t>(
        std::clamp(target, 0, static_cast<int>(xyDestinations.size()) - 1))];
}
} // namespace pomwick
