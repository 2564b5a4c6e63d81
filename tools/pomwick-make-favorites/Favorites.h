#pragma once

#include "pomwick/model/ParameterTables.h"
#include "pomwick/model/Sketch.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace pomwick::favorites
{
// One factory favourite: a built-in starting point it grows from, the values it changes and the
// sketch it performs.
struct Design
{
    struct Change
    {
        const char* id; // a performance control or sound parameter
        float value;
    };

    std::string_view resource; // the file name in assets/presets, without ".json"
    std::string_view presetId, name;
    std::int32_t sortOrder;
    std::size_t startingPoint;
    std::vector<Change> changes;
    Sketch sketch;
};

std::vector<Design> designs();
} // namespace pomwick::favorites
