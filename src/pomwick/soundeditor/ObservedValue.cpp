/*
 * Looks the ID up in one index that holds performance controls first, then sound parameters from
 * control::count on, and reads the matching array.
 */
#include "pomwick/soundeditor/ObservedValue.h"

#include "pomwick/model/ControlHistory.h"

namespace pomwick::ui
{
float observedValue(const control::Observation& o, const char* parameterId)
{
    const auto index = ControlHistory::parameterIndex(parameterId);
    if (!index)
        return 0.0f;
    if (*index < control::count)
        return o.snapshot.controls[*index];
    return o.snapshot.sound[*index - control::count];
}
} // namespace pomwick::ui
