#pragma once

#include "pomwick/stage/Input.h"
#include "pomwick/stage/Settings.h"

namespace pomwick::ui
{
// Whether two pictures of the stage would look the same: every part within a third of a world
// unit (under a third of a pixel at the editor's size) and a third of a degree, every level within
// 1/250, and the clock only where it moves something (the scene's energy is up and motion is not
// reduced). The frame hands the stage a new picture only when it would look different, so the
// slow idle drift redraws a few times a second instead of sixty.
bool looksAlike(const stage::Settings& a, const stage::Input& inputA, const stage::Settings& b,
                const stage::Input& inputB);
} // namespace pomwick::ui
