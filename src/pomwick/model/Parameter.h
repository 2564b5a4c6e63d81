#pragma once

#include <cstdint>

namespace pomwick::sound
{
// One row of the parameter tables: everything the tree, the typed records, the state format and the
// editor need to know about one parameter.
struct Parameter
{
    const char* id;
    const char* name;
    float minimum;
    float maximum;
    float step;
    float defaultValue;
    std::int32_t versionHint;
    bool automatable;
};
} // namespace pomwick::sound
