#pragma once

#include <string>

namespace ovk::preset
{
// A random version-4 UUID in canonical lower-case 8-4-4-4-12 form, from 16 bytes of the operating
// system's random source.
std::string generateUuidV4();
} // namespace ovk::preset
