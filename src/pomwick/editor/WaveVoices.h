#pragma once

#include "pomwick/editor/WaveStrings.h"
#include "pomwick/model/BodyKind.h"

namespace pomwick::ui
{
// The chalk voice of a Wave-source menu id (1..17); ids without a recipe of their own draw a saw.
strings::Voice voiceFor(int menuId, BodyKind kind);
} // namespace pomwick::ui
