#pragma once

#include "pomwick/model/BodySourceChoice.h"

class PomwickProcessor;

namespace pomwick::ui
{
// Writes a Wave-source choice as one UI edit. The brown-noise flag overrides the other six, so it is
// switched on before them and off after them: every state in between reads as brown or the new choice.
void applyBodySourceChoice(PomwickProcessor& processor, const BodySourceChoice& choice);
} // namespace pomwick::ui
